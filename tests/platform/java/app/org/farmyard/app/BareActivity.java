package org.farmyard.app;

// A host class without the requests the game makes: only look-alikes with the
// wrong signature, an instance method or a wrong return type.
public final class BareActivity {
    public static int calls = 0;

    public static void showFullAd(String unexpected) { calls++; }
    public void moreApps() { calls++; }
    public static int showExitDialog() { return ++calls; }
}
