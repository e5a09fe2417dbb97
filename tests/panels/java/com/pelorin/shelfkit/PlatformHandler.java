package com.pelorin.shelfkit;

/** A Java side that offers the optional buttons the test asks for and notes what the game asked of it. */
public final class PlatformHandler {
    private static boolean moreGames;
    private static boolean rating;
    private static final StringBuilder calls = new StringBuilder();

    private PlatformHandler() {}

    public static void offer(boolean showMoreGames, boolean showRating) {
        moreGames = showMoreGames;
        rating = showRating;
    }

    public static String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }

    private static void note(String method) {
        calls.append(method).append(';');
    }

    public static boolean isShowMoreGameBtn() {
        note("isShowMoreGameBtn");
        return moreGames;
    }

    public static boolean isShowRateGameBtn() {
        note("isShowRateGameBtn");
        return rating;
    }

    public static void showMoreGame() { note("showMoreGame"); }
    public static void rateGame() { note("rateGame"); }
    public static void showInterstitialAd() { note("showInterstitialAd"); }
}
