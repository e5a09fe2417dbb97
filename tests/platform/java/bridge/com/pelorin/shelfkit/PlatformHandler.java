package com.pelorin.shelfkit;

import java.util.HashMap;
import java.util.Map;

/** A Java side whose answers the test sets, and which records what the game asked of it. */
public final class PlatformHandler {
    private static final Map<String, Object> answers = new HashMap<>();
    private static final Map<String, String> failures = new HashMap<>();
    private static final StringBuilder calls = new StringBuilder();

    /** Texts whose conversion the test checks byte for byte. */
    private static final String[] SAMPLES = {
        "\u4e2d\u6587\u6807\u9898",  // Chinese
        "rate \ud83d\ude00!",  // an emoji outside the Basic Multilingual Plane
        "a\u0000b",  // an embedded NUL
        "x\ud800y",  // an unpaired surrogate
        "",
    };

    private PlatformHandler() {}

    public static void reset() {
        answers.clear();
        failures.clear();
        calls.setLength(0);
    }

    public static void answerFlag(String method, boolean value) {
        answers.put(method, value);
    }

    public static void answerText(String method, String value) {
        answers.put(method, value);
    }

    public static void answerSample(String method, int sample) {
        answers.put(method, SAMPLES[sample]);
    }

    public static void answerNull(String method) {
        answers.remove(method);
    }

    public static void failWith(String method, String message) {
        failures.put(method, message);
    }

    public static String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }

    /** The UTF-16 code units of a text the game passed in, as hex, to check the conversion from UTF-8. */
    public static String unitsOf(String text) {
        StringBuilder units = new StringBuilder();
        for (int i = 0; i < text.length(); ++i) {
            units.append(units.length() == 0 ? "" : " ").append(Integer.toHexString(text.charAt(i)));
        }
        return units.toString();
    }

    public static int sum(int a, int b) {
        return a + b;
    }

    public static String join(String a, boolean flag, int number) {
        return a + "|" + flag + "|" + number;
    }

    /** Plays the Java side calling back, on the thread that calls this. */
    public static void callBack(String which, boolean value) {
        switch (which) {
            case "rewardAdHandle" -> rewardAdHandle(value);
            case "interstitialAdReady" -> interstitialAdReady(value);
            case "rewardAdReady" -> rewardAdReady(value);
            default -> throw new IllegalArgumentException(which);
        }
    }

    private static Object reply(String method) {
        calls.append(method).append(';');
        String failure = failures.get(method);
        if (failure != null) {
            throw new IllegalStateException(failure);
        }
        return answers.get(method);
    }

    private static boolean flag(String method) {
        return Boolean.TRUE.equals(reply(method));
    }

    private static String text(String method) {
        return (String) reply(method);
    }

    public static boolean isShowSplashScene() { return flag("isShowSplashScene"); }
    public static String getGameAgeStr() { return text("getGameAgeStr"); }
    public static String getRegistrationNum() { return text("getRegistrationNum"); }
    public static String getGameTitleStr() { return text("getGameTitleStr"); }
    public static boolean isBangsScreen() { return flag("isBangsScreen"); }
    public static boolean isShowBanner() { return flag("isShowBanner"); }
    public static void showExitView() { reply("showExitView"); }
    public static boolean isShowAboutBtn() { return flag("isShowAboutBtn"); }
    public static void showAbout() { reply("showAbout"); }
    public static boolean isShowMoreGameBtn() { return flag("isShowMoreGameBtn"); }
    public static void showMoreGame() { reply("showMoreGame"); }
    public static boolean isShowRateGameBtn() { return flag("isShowRateGameBtn"); }
    public static void rateGame() { reply("rateGame"); }
    public static void loadInterstitialAd() { reply("loadInterstitialAd"); }
    public static void showInterstitialAd() { reply("showInterstitialAd"); }
    public static void loadRewardAd() { reply("loadRewardAd"); }
    public static void showRewardAd() { reply("showRewardAd"); }
    public static void setBannerAdVisible(boolean visible) { reply("setBannerAdVisible(" + visible + ")"); }

    public static native void rewardAdHandle(boolean earned);
    public static native void interstitialAdReady(boolean ready);
    public static native void rewardAdReady(boolean ready);
}
