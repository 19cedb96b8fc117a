package org.farmyard.app;

import java.util.ArrayList;
import java.util.List;

// Loads the game's host library into a real VM and checks what reaches the host
// activity, and that nothing is left behind when the host lacks a method.
public final class HostBridgeTest {
    private static final List<String> ALL =
        List.of("showFullAd", "moreApps", "showExitDialog", "OpenKeyBackDialog", "ShowShareDailog");
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok: " : "FAILED: ") + what);
        if (!ok)
            failures++;
    }

    private static List<String> taken() {
        List<String> copy = new ArrayList<>(FarmActivity.calls);
        FarmActivity.calls.clear();
        return copy;
    }

    public static int run() {
        System.loadLibrary("yard_host_jni");
        System.loadLibrary("yard_host_jni_test");
        installHost();
        FarmActivity.calls.clear();

        check(!requestAll(), "no exception pending after the five requests");
        check(taken().equals(ALL), "the five requests reach the activity in order");

        check(!requestFromNativeThread(), "no exception pending on a native thread");
        check(taken().equals(ALL), "requests from a native thread reach the activity");

        check(!requestMany(100), "no exception pending after many requests in one call");
        check(taken().size() == 5 * 100, "every one of many requests arrives");

        FarmActivity.throwNext = true;
        check(!requestAll(), "an exception thrown by the host is cleared");
        check(taken().equals(ALL), "the requests after a throwing one still arrive");
        check(takeLog().contains("showFullAd threw"), "a throwing host is logged");

        takeLog();
        FarmActivity.BannerAdLoaded("true");
        check(takeLog().contains("banner ad loaded: yes"), "BannerAdLoaded(\"true\") is understood");
        for (String notLoaded : new String[] {"false", "", "TRUE", null}) {
            FarmActivity.BannerAdLoaded(notLoaded);
            check(takeLog().contains("banner ad loaded: no"), "BannerAdLoaded(" + notLoaded + ") means not loaded");
        }

        for (String missing : new String[] {"org/farmyard/app/BareActivity", "org/farmyard/app/NoSuchActivity"}) {
            useHostClass(missing);
            check(!requestAll(), missing + ": nothing pending after the requests");
            check(!requestFromNativeThread(), missing + ": nothing pending on a native thread");
            check(FarmActivity.calls.isEmpty() && BareActivity.calls == 0, missing + ": no method called");
        }
        check(takeLog().contains("dropped"), "dropped requests are logged");

        useHostClass("org/farmyard/app/FarmActivity");
        check(!requestAll() && taken().equals(ALL), "the configured class can be set back");

        uninstallHost();
        return failures;
    }

    private static native void installHost();
    private static native void uninstallHost();
    private static native String takeLog();
    private static native void useHostClass(String jniName);
    private static native boolean requestAll();
    private static native boolean requestMany(int times);
    private static native boolean requestFromNativeThread();
}
