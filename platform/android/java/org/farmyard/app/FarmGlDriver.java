package org.farmyard.app;

/**
 * The game drawn on a GLSurfaceView: its renderer's three callbacks, plain Java (no
 * {@code android.*}), so an activity's GLSurfaceView.Renderer is three one-line calls
 * (see platform/android/README.md). They come on the GL thread, which is the game's
 * thread: the first {@link #onSurfaceCreated} creates the game there. The activity's
 * other events go through the {@link FarmDriver}, posted to the GL thread.
 *
 * <p>When the library cannot draw on GL (a build without it), {@link #drawsOnGl} is
 * false: {@link #onSurfaceChanged} and {@link #onDrawFrame} then launch and step the
 * game as FarmDriver does, and the activity puts the frame up with uploadFrame.
 */
public final class FarmGlDriver {
    private final FarmDriver game;
    private final int widthPx, heightPx;
    private final float density;
    private boolean created = false, onGl = false;

    /** @param game the driver of the activity's events; widthPx, heightPx, density: the window's */
    public FarmGlDriver(FarmDriver game, int widthPx, int heightPx, float density) {
        this.game = game;
        this.widthPx = widthPx;
        this.heightPx = heightPx;
        this.density = density;
    }

    /**
     * A new GL context is current (the first, or one made again after a pause lost the
     * old one): the game is created the first time, and the renderer made in the context.
     * Whether the game draws on GL.
     */
    public boolean onSurfaceCreated() {
        if (!created)
            created = game.create(widthPx, heightPx, density);
        onGl = created && FarmNative.glSurfaceCreated();
        return onGl;
    }

    /** The surface's size in pixels; the first one launches the game. */
    public boolean onSurfaceChanged(int widthPx, int heightPx) {
        return onGl ? FarmNative.glSurfaceChanged(widthPx, heightPx) : game.surfaceChanged(widthPx, heightPx);
    }

    /**
     * One frame at the host's frame clock ({@code System.nanoTime()}): stepped and drawn
     * into the surface (on GL, also while paused, as the picture stands). Whether the
     * game's frame was drawn (without GL: whether it was redrawn, to upload).
     */
    public boolean onDrawFrame(long frameTimeNanos) {
        return onGl ? FarmNative.glDrawFrame(game.frameSeconds(frameTimeNanos)) : game.drawFrame(frameTimeNanos);
    }

    /** Whether the frames go on the GL surface (else through uploadFrame). */
    public boolean drawsOnGl() {
        return onGl;
    }
}
