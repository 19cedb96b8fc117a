package org.farmyard.app;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

// Stands in for the phone's host activity: records every request it receives.
public final class FarmActivity {
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    // The next request throws after being recorded, as a broken host might.
    public static volatile boolean throwNext = false;

    private static void record(String call) {
        calls.add(call);
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("host failed on " + call);
        }
    }

    public static void showFullAd() { record("showFullAd"); }
    public static void moreApps() { record("moreApps"); }
    public static void showExitDialog() { record("showExitDialog"); }
    public static void OpenKeyBackDialog() { record("OpenKeyBackDialog"); }
    public static void ShowShareDailog() { record("ShowShareDailog"); }

    public static native void BannerAdLoaded(String loaded);
}
