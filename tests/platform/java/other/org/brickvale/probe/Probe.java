package org.brickvale.probe;

/** Something on a class path that holds no platform class. */
public final class Probe {
    private Probe() {}

    public static boolean present() {
        return true;
    }
}
