package org.farmyard.app;

/**
 * Drives the game for an activity, so the activity stays a shell of one-line calls
 * (see platform/android/README.md). Plain Java: the activity turns its events into
 * these calls. Call every method on the game's thread (on a phone the GL thread:
 * post the activity's events there with {@code GLSurfaceView.queueEvent}).
 */
public final class FarmDriver {
    /** MotionEvent's masked actions, as the activity hands them over. */
    public static final int ACTION_DOWN = 0, ACTION_UP = 1, ACTION_MOVE = 2, ACTION_CANCEL = 3,
                            ACTION_POINTER_DOWN = 5, ACTION_POINTER_UP = 6;

    private static final double FIRST_FRAME = 1.0 / 60;

    private final AssetReader assets;
    private final SoundHost sound;
    private final String writableDir;
    private boolean paused = false;
    private long lastFrameNanos = -1;  // -1: the next frame is a first one

    /**
     * @param assets the pack (the app's AssetManager behind an {@link AssetReader})
     * @param sound the app's players, or null for a silent game
     * @param writableDir where the store and saved pictures go (Context.getFilesDir())
     */
    public FarmDriver(AssetReader assets, SoundHost sound, String writableDir) {
        this.assets = assets;
        this.sound = sound;
        this.writableDir = writableDir;
    }

    /** The activity starts (or its surface is first created): the window in pixels and its density. */
    public boolean create(int widthPx, int heightPx, float density) {
        lastFrameNanos = -1;
        return FarmNative.create(widthPx, heightPx, density, writableDir, assets, sound);
    }

    /** The surface has a (new) size; the first one launches the game. */
    public boolean surfaceChanged(int widthPx, int heightPx) {
        return FarmNative.surfaceChanged(widthPx, heightPx);
    }

    /**
     * One frame at the host's frame clock ({@code System.nanoTime()} or Choreographer's
     * frame time). The first frame, and the first after resume, counts 1/60 s. Whether
     * anything was redrawn; nothing is stepped while paused.
     */
    public boolean drawFrame(long frameTimeNanos) {
        if (paused) return false;
        return FarmNative.frame(frameSeconds(frameTimeNanos));
    }

    /** The frame clock's step to this frame, in seconds (1/60 s for a first frame). */
    double frameSeconds(long frameTimeNanos) {
        final double dt = lastFrameNanos < 0 ? FIRST_FRAME : (frameTimeNanos - lastFrameNanos) / 1e9;
        lastFrameNanos = frameTimeNanos;
        return dt;
    }

    /** One pointer of a MotionEvent: its masked action, id and position in surface pixels. */
    public boolean touch(int action, int pointerId, float x, float y) {
        switch (action) {
        case ACTION_DOWN:
        case ACTION_POINTER_DOWN: return FarmNative.touchBegan(pointerId, x, y);
        case ACTION_MOVE: return FarmNative.touchMoved(pointerId, x, y);
        case ACTION_UP:
        case ACTION_POINTER_UP: return FarmNative.touchEnded(pointerId, x, y);
        case ACTION_CANCEL: return FarmNative.touchCancelled(pointerId, x, y);
        default: return false;
        }
    }

    /** The Back key came up; true: the game took it. */
    public boolean backPressed() {
        return FarmNative.backKey();
    }

    /** onPause: the frame loop stops, music and effects pause. */
    public boolean pause() {
        final boolean ok = FarmNative.pause();
        if (ok) paused = true;
        return ok;
    }

    /** onResume: the game goes on where it stopped. */
    public boolean resume() {
        final boolean ok = FarmNative.resume();
        if (ok) {
            paused = false;
            lastFrameNanos = -1;  // the time spent paused is not played
        }
        return ok;
    }

    /** onDestroy: the game ends; create may start a new one. */
    public boolean destroy() {
        return FarmNative.destroy();
    }

    /** The running scene's class name, or null (for the activity's log). */
    public String runningScene() {
        return FarmNative.runningScene();
    }

    /** Frames stepped since the launch. */
    public long frameCount() {
        return FarmNative.frameCount();
    }
}
