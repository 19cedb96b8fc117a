package org.farmyard.app;

/**
 * The game's native library, libfarm_android. Use it through {@link FarmDriver}, which
 * makes these calls in the order the game expects. Every call but {@link #create}
 * must come from the thread that created the game; calls from another thread, before
 * create or after destroy are refused (false, and a line in the log).
 */
public final class FarmNative {
    static {
        System.loadLibrary("farm_android");
    }

    private FarmNative() {}

    /** Starts the game's folders, store, sound and host; false when refused. */
    static native boolean create(int widthPx, int heightPx, float density, String writableDir,
                                 AssetReader assets, SoundHost sound);
    /** The first call launches the game for this size; later ones only stretch the picture. */
    static native boolean surfaceChanged(int widthPx, int heightPx);
    /** One frame of {@code dt} seconds; whether anything was redrawn. */
    static native boolean frame(double dt);
    /** Touches in surface pixels (origin top-left); false when the game does not take it. */
    static native boolean touchBegan(int pointerId, float x, float y);
    static native boolean touchMoved(int pointerId, float x, float y);
    static native boolean touchEnded(int pointerId, float x, float y);
    static native boolean touchCancelled(int pointerId, float x, float y);
    static native boolean backKey();
    static native boolean pause();
    static native boolean resume();
    static native boolean destroy();

    /** The running scene's class name ("MainScreen"), or null. */
    static native String runningScene();
    /** Frames stepped since the launch. */
    static native long frameCount();

    // ---- drawing on the host's GL surface (through FarmGlDriver), on the game's thread
    // with the host's GLES 3 context current: the GL thread of a GLSurfaceView.

    /**
     * The context is new (onSurfaceCreated): the GPU renderer is made in it; a lost
     * context's objects are let go of. False without GL: draw with surfaceChanged,
     * frame and the activity's uploadFrame instead.
     */
    static native boolean glSurfaceCreated();
    /** The surface's pixels (onSurfaceChanged); the first call launches the game. */
    static native boolean glSurfaceChanged(int widthPx, int heightPx);
    /**
     * One frame of {@code dt} seconds drawn into framebuffer 0 (onDrawFrame): the game's
     * picture in the largest 4:3 or 16:9 rectangle, the border in the meadow's green.
     * While paused the picture is drawn as it stands. Whether the game's frame was drawn.
     */
    static native boolean glDrawFrame(double dt);
}
