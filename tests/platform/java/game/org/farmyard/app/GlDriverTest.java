package org.farmyard.app;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Comparator;
import java.util.stream.Stream;

// The game drawn on the host's GL surface, through FarmGlDriver as a GLSurfaceView's
// renderer calls it: this thread is the GL thread, with a GLES 3 context current and
// a window-sized framebuffer 0 (the native half plays the host's EGL). Framebuffer 0
// is read back against the software renderer's picture of the same frame.
public final class GlDriverTest {
    private static int failures = 0;
    private static final long FRAME_NANOS = 16_666_667L;
    private static long clock = 1_000_000_000L;
    private static FarmGlDriver gl;
    private static FarmDriver driver;
    // The picture in the surface (pixels, rows from the top).
    private static int surfaceW, surfaceH, picX, picY, picW, picH;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok: " : "FAILED: ") + what);
        if (!ok)
            failures++;
    }

    private static int frames(int n) {
        int drawn = 0;
        for (int i = 0; i < n; ++i)
            drawn += gl.onDrawFrame(clock += FRAME_NANOS) ? 1 : 0;
        return drawn;
    }

    // Design units of the 1024 x 768 design (origin bottom-left) to surface pixels.
    private static float px(double x) { return (float) (picX + x * picW / 1024.0); }
    private static float py(double y) { return (float) (picY + (768.0 - y) * picH / 768.0); }

    private static void surface(int w, int h, int x, int y, int pw, int ph) {
        surfaceW = w;
        surfaceH = h;
        picX = x;
        picY = y;
        picW = pw;
        picH = ph;
    }

    // Framebuffer 0 as the last frame left it: the picture as the software renderer
    // draws it, the meadow round it.
    private static void expectPicture(String what) {
        final int[] r = compare(picX, picY);
        check(r[0] == picW && r[1] == picH, what + ": the frame is the picture's " + picW + " x " + picH +
                                                " pixels (" + r[0] + " x " + r[1] + ")");
        check(r[2] >= 0.995 * r[3], what + ": " + r[2] + " of " + r[3] + " pixels within 4 levels of the software frame");
        check(r[5] == surfaceW * surfaceH - picW * picH && r[4] == r[5],
              what + ": the border is the meadow (" + r[4] + " of " + r[5] + " pixels)");
        check(r[6] == 0, what + ": no GL error (0x" + Integer.toHexString(r[6]) + ")");
    }

    private static boolean waitForScene(String scene, int maxFrames) {
        for (int i = 0; i < maxFrames && !scene.equals(driver.runningScene()); i += 10)
            frames(10);
        return scene.equals(driver.runningScene());
    }

    public static int run(String[] args) throws Exception {
        final Path pack = Paths.get(args[0]);
        final Path writable = Files.createTempDirectory("farm-android-gl-");
        System.loadLibrary("farm_android_test");
        GameDriverTest.captureLog();
        try {
            String why = makeContext(2340, 1080);
            check(why == null, "a GLES 3 context with a 2340 x 1080 surface" + (why == null ? "" : ": " + why));
            if (why == null)
                drawOnGl(pack, writable);
        } finally {
            GameDriverTest.releaseLog();
            dropContext();
            try (Stream<Path> all = Files.walk(writable)) {
                all.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        return failures;
    }

    private static void drawOnGl(Path pack, Path writable) {
        FolderAssetReader reader = new FolderAssetReader(pack);
        reader.gameThread = Thread.currentThread();
        driver = new FarmDriver(reader, new RecordingSound(), writable.toString());
        gl = new FarmGlDriver(driver, 2340, 1080, 2.75f);

        check(!FarmNative.glSurfaceCreated() && GameDriverTest.takeLog().contains("glSurfaceCreated without a game"),
              "the GL calls before create are refused");
        check(gl.onSurfaceCreated() && gl.drawsOnGl() && GameDriverTest.takeLog().contains("drawing on the GL surface"),
              "the first surface creates the game and draws on GL");
        surface(2340, 1080, 210, 0, 1920, 1080);  // 16:9 inside 19.5:9
        check(gl.onSurfaceChanged(2340, 1080) && "MainScreen".equals(driver.runningScene()),
              "the first surface size launches the main menu");
        check(frames(30) == 30, "every frame draws the game's picture");
        expectPicture("the main menu at 2340 x 1080");

        // Touches are read in the picture; one that begins on the border is nobody's.
        check(!driver.touch(FarmDriver.ACTION_DOWN, 0, 100, 500), "a touch beginning on the border is ignored");
        check(driver.touch(FarmDriver.ACTION_DOWN, 0, px(502), py(346)), "a touch on the play button is taken");
        frames(1);
        check(driver.touch(FarmDriver.ACTION_UP, 0, px(502), py(346)), "and ends");
        check(waitForScene("LevelScreen", 240), "play opens the level board");
        frames(20);
        expectPicture("the level board at 2340 x 1080");

        // A 4:3 window keeps the launch's 16:9, with the meadow above and below.
        check(resizeSurface(1440, 1080), "the host's surface is now 1440 x 1080");
        surface(1440, 1080, 0, 135, 1440, 810);
        check(gl.onSurfaceChanged(1440, 1080), "the new size is taken");
        frames(10);
        expectPicture("the level board at 1440 x 1080");

        // Paused: the surface still needs its picture every frame, and nothing steps.
        check(driver.pause(), "pause");
        final long before = driver.frameCount();
        check(frames(3) == 3 && driver.frameCount() == before, "paused, the picture is drawn as it stands, unstepped");
        expectPicture("paused");

        // The pause lost the context: the host makes a new one (and a texture of its own
        // in it, named as the dead context's first one was) and calls onSurfaceCreated.
        final int hostTexture = loseContext();
        check(hostTexture > 0, "a new context after the old one is lost");
        check(gl.onSurfaceCreated() && GameDriverTest.takeLog().contains("a new context"),
              "onSurfaceCreated again makes the renderer in the new context");
        check(gl.onSurfaceChanged(1440, 1080) && driver.resume(), "the surface's size again, and resume");
        frames(10);
        expectPicture("after the lost context");
        check(hostTextureAlive(hostTexture), "the dead context's names were not deleted in the new one");

        // Back on the menu, drawn with pictures uploaded again.
        check(driver.backPressed(), "Back");
        check(waitForScene("MainScreen", 240), "Back returns to the main menu");
        frames(10);
        expectPicture("the main menu after the lost context");

        check(driver.destroy(), "destroy");
        check(!FarmNative.glDrawFrame(0) && GameDriverTest.takeLog().contains("glDrawFrame without a game"),
              "a GL frame after destroy is refused");
    }

    private static native String makeContext(int width, int height);
    private static native boolean resizeSurface(int width, int height);
    private static native int loseContext();
    private static native boolean hostTextureAlive(int name);
    private static native int[] compare(int pictureX, int pictureY);
    private static native void dropContext();
}
