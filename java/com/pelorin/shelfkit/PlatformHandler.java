package com.pelorin.shelfkit;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.ArrayDeque;
import java.util.Properties;

/**
 * The desktop game's Java side. It answers the game's questions from a properties file and plays a
 * rewarded advertisement that answers a few frames after it was asked for.
 *
 * <p>The game calls back into native code only from {@link #pollPending}, which the game calls once per
 * frame on its main thread; so every callback arrives on that thread, as the game requires. Nothing here
 * runs on a thread of its own.
 *
 * <p>The answers come from the file named by the system property {@code shelfkit.properties}, or else
 * from {@code platform.properties} on the class path; a missing key answers as a phone without these
 * features would. A desktop has no store to open: the shipped file offers no more-games or rate button.
 * The about button opens the page named by the system property {@code shelfkit.aboutPage}, which the
 * game finds beside itself, with the desktop's opener; without that page there is no about button.
 */
public final class PlatformHandler {
    private static final String PROPERTY_FILE = "shelfkit.properties";
    private static final String RESOURCE = "/platform.properties";
    private static final String ABOUT_PAGE = "shelfkit.aboutPage";
    private static final String OPENER = "xdg-open";

    private static final Properties settings = load();
    private static final ArrayDeque<Pending> pending = new ArrayDeque<>();
    private static long frame;
    private static int rewardCount;

    // Callbacks are anonymous classes, not lambdas: the first lambda has the VM generate classes at run
    // time, some 90 more classes loaded and over a megabyte more of the game's memory for four callbacks.
    static {
        // The first frame learns what is ready, as an advertising network reports after start-up.
        later(0, new Runnable() {
            @Override
            public void run() { interstitialAdReady(flag("ad.interstitial.ready")); }
        });
        later(0, new Runnable() {
            @Override
            public void run() { rewardAdReady(flag("ad.reward.ready")); }
        });
    }

    private PlatformHandler() {}

    private record Pending(long dueFrame, Runnable callback) {}

    public static boolean isShowSplashScene() { return flag("splash.show"); }
    public static String getGameAgeStr() { return settings.getProperty("splash.age", ""); }
    public static String getRegistrationNum() { return settings.getProperty("splash.registration", ""); }
    public static String getGameTitleStr() { return settings.getProperty("game.title", ""); }
    public static boolean isBangsScreen() { return flag("screen.notch"); }
    public static boolean isShowBanner() { return flag("ad.banner.show"); }
    public static boolean isShowAboutBtn() { return flag("button.about") && aboutPage() != null; }
    public static boolean isShowMoreGameBtn() { return flag("button.moreGames"); }
    public static boolean isShowRateGameBtn() { return flag("button.rate"); }

    /** A desktop asks no exit question: the back key on the menu quits, as closing the window does. */
    public static void showExitView() {
        say("exit asked; quitting");
        later(0, new Runnable() {
            @Override
            public void run() { exitGame(); }
        });
    }
    public static void showAbout() {
        final Path page = aboutPage();
        if (page == null) {
            say("no about page to open");
            return;
        }
        open(page);
    }
    public static void showMoreGame() { say("more games page"); }
    public static void rateGame() { say("rating page"); }
    public static void loadInterstitialAd() { say("interstitial advertisement loading"); }
    public static void loadRewardAd() { say("rewarded advertisement loading"); }

    public static void showInterstitialAd() {
        say(flag("ad.interstitial.ready") ? "interstitial advertisement shown" : "no interstitial advertisement");
    }

    public static void setBannerAdVisible(boolean visible) {
        if (flag("ad.banner.show")) {
            say(visible ? "banner shown" : "banner hidden");
        }
    }

    /**
     * Shows the rewarded advertisement. Its outcome comes back through {@link #rewardAdHandle} after
     * {@code ad.reward.waitFrames} frames: the next entry of {@code ad.reward.results} (cycling), or not
     * earned when no advertisement is ready.
     */
    public static void showRewardAd() {
        final boolean earned = flag("ad.reward.ready") && nextRewardResult();
        say("rewarded advertisement shown; the reward is " + (earned ? "earned" : "not earned"));
        later(number("ad.reward.waitFrames", 90), new Runnable() {
            @Override
            public void run() { rewardAdHandle(earned); }
        });
    }

    /** Called by the game once per frame on its main thread; delivers the callbacks that are due. */
    public static void pollPending() {
        while (!pending.isEmpty() && pending.peekFirst().dueFrame() <= frame) {
            pending.pollFirst().callback().run();
        }
        ++frame;
    }

    public static native void rewardAdHandle(boolean earned);
    public static native void interstitialAdReady(boolean ready);
    public static native void rewardAdReady(boolean ready);
    /** Ends the game at the start of its next frame, its stored data written. */
    public static native void exitGame();

    private static void later(long frames, Runnable callback) {
        // Entries are due in the order they were queued: every wait is measured from now.
        final long due = frame + Math.max(0, frames);
        final Pending last = pending.peekLast();
        pending.addLast(new Pending(last == null ? due : Math.max(due, last.dueFrame()), callback));
    }

    private static boolean nextRewardResult() {
        final String[] results = settings.getProperty("ad.reward.results", "true").split(",");
        return Boolean.parseBoolean(results[rewardCount++ % results.length].trim());
    }

    private static boolean flag(String key) {
        return Boolean.parseBoolean(settings.getProperty(key, "false").trim());
    }

    private static long number(String key, long fallback) {
        try {
            return Long.parseLong(settings.getProperty(key, "").trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    /** The about page the game named, when it is there. */
    private static Path aboutPage() {
        final String named = System.getProperty(ABOUT_PAGE, "");
        if (named.isEmpty()) {
            return null;
        }
        try {
            final Path page = Path.of(named).toAbsolutePath().normalize();
            return Files.isRegularFile(page) ? page : null;
        } catch (InvalidPathException e) {
            return null;
        }
    }

    /**
     * Hands a file to the desktop's opener as one argument with no shell between, as a URI with every
     * byte but letters, digits, "-._~" and "/" escaped: nothing in the file's name can be run, or be
     * taken for an option or for another argument. The opener's own output is not the game's.
     */
    private static void open(Path file) {
        final String uri = fileUri(file);
        try {
            new ProcessBuilder(OPENER, uri)
                    .redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null")))
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                    .redirectError(ProcessBuilder.Redirect.DISCARD)
                    .start();
            say("about page opened: " + uri);
        } catch (IOException e) {
            say("cannot open the about page " + uri + " with " + OPENER + ": " + e.getMessage());
        }
    }

    private static String fileUri(Path file) {
        final StringBuilder uri = new StringBuilder("file://");
        for (byte b : file.toString().getBytes(StandardCharsets.UTF_8)) {
            final int c = b & 0xff;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                    || c == '.' || c == '_' || c == '~' || c == '/') {
                uri.append((char) c);
            } else {
                uri.append('%').append(Character.toUpperCase(Character.forDigit(c >> 4, 16)))
                        .append(Character.toUpperCase(Character.forDigit(c & 0xf, 16)));
            }
        }
        return uri.toString();
    }

    private static void say(String what) {
        // A log line: stderr, like the game's own, and silent when the game was asked to be quiet.
        if (Boolean.getBoolean("shelfkit.quiet")) {
            return;
        }
        System.err.println("[java side] " + what);
    }

    private static Properties load() {
        final Properties loaded = new Properties();
        final String file = System.getProperty(PROPERTY_FILE);
        try (InputStream in = file != null ? Files.newInputStream(Path.of(file))
                                           : PlatformHandler.class.getResourceAsStream(RESOURCE)) {
            if (in == null) {
                say("no " + RESOURCE.substring(1) + " on the class path; answering the defaults");
                return loaded;
            }
            try (Reader reader = new InputStreamReader(in, StandardCharsets.UTF_8)) {
                loaded.load(reader);
            }
        } catch (IOException e) {
            say("cannot read " + (file != null ? file : RESOURCE.substring(1)) + ": " + e.getMessage()
                    + "; answering the defaults");
        }
        return loaded;
    }
}
