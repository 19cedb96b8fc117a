package org.farmyard.app;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Comparator;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.stream.Stream;

// The game driven as a phone's activity drives it, through FarmDriver only, on a
// real VM under -Xcheck:jni: the pack through the Java reader, sound through the
// Java players, touches in the pixels of a 2340 x 1080 screen. The scenes are told
// apart by the running scene's name and by the sounds the game asks the host for.
public final class GameDriverTest {
    private static int failures = 0;
    private static final long FRAME_NANOS = 16_666_667L;
    private static long clock = 1_000_000_000L;
    private static int width, height;  // the surface, pixels
    private static FarmDriver driver;
    private static long stepped = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok: " : "FAILED: ") + what);
        if (!ok)
            failures++;
    }

    // ---- the host's clock and touches

    private static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock += FRAME_NANOS;
            driver.drawFrame(clock);
            stepped++;
        }
    }

    private static void seconds(double s) { frames((int) Math.round(s * 60)); }

    // Window design units of the 1024 x 768 design (origin bottom-left) to surface pixels.
    private static float px(double x) { return (float) (x * width / 1024.0); }
    private static float py(double y) { return (float) ((768.0 - y) * height / 768.0); }
    // A point of a scene layer on the wide layout: the layer is drawn at 0.75 about x = 512.
    private static double wide(double layerX) { return 512 + (layerX - 512) * 0.75; }

    private static boolean tap(double x, double y) {
        boolean took = driver.touch(FarmDriver.ACTION_DOWN, 0, px(x), py(y));
        frames(1);
        took &= driver.touch(FarmDriver.ACTION_UP, 0, px(x), py(y));
        frames(1);
        return took;
    }

    // Finds the asking cow's food without looking: each food is carried over both
    // mouths and back to its tray, where letting go sends it home unrefused.
    private static void offerEveryFood() {
        final double[] trayX = {178, 530, 866};
        final double trayY = 233;
        for (double tx : trayX) {
            driver.touch(FarmDriver.ACTION_DOWN, 0, px(wide(tx)), py(trayY));
            frames(1);
            driver.touch(FarmDriver.ACTION_MOVE, 0, px(wide(925)), py(470));
            frames(1);
            driver.touch(FarmDriver.ACTION_MOVE, 0, px(wide(502)), py(492));
            frames(1);
            driver.touch(FarmDriver.ACTION_MOVE, 0, px(wide(tx)), py(trayY));
            frames(1);
            driver.touch(FarmDriver.ACTION_UP, 0, px(wide(tx)), py(trayY));
            frames(1);
        }
    }

    private static boolean waitForScene(String scene, int maxFrames, Runnable eachTry) {
        for (int i = 0; i < maxFrames; i += 30) {
            if (scene.equals(driver.runningScene()))
                return true;
            if (eachTry != null)
                eachTry.run();
            frames(30);
        }
        return scene.equals(driver.runningScene());
    }

    private static void deleteTree(Path dir) throws Exception {
        try (Stream<Path> all = Files.walk(dir)) {
            all.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }

    public static int run(String[] args) throws Exception {
        final Path pack = Paths.get(args[0]);
        final Path writable = Files.createTempDirectory("farm-android-");
        System.loadLibrary("farm_android_test");
        captureLog();
        try {
            playthrough(pack, writable);
            lifecycleErrors(pack, writable);
        } finally {
            releaseLog();
            deleteTree(writable);
        }
        return failures;
    }

    // ---- the whole visit

    private static void playthrough(Path pack, Path writable) throws Exception {
        FolderAssetReader reader = new FolderAssetReader(pack);
        reader.gameThread = Thread.currentThread();
        RecordingSound sound = new RecordingSound();
        driver = new FarmDriver(reader, sound, writable.toString());

        check(!driver.drawFrame(clock) && takeLog().contains("frame without a game"),
              "a frame before create is refused with a log line");
        check(!driver.destroy() && takeLog().contains("destroy without a game"), "destroy before create is refused");

        width = 2340;
        height = 1080;
        check(driver.create(width, height, 2.75f), "create at 2340 x 1080");
        check(!FarmNative.create(width, height, 2.75f, writable.toString(), reader, sound) &&
                  takeLog().contains("create called while the game exists"),
              "a second create is refused with a log line");
        check(!driver.drawFrame(clock), "no frame before the surface exists");
        check(driver.surfaceChanged(width, height) && "MainScreen".equals(driver.runningScene()),
              "the first surface launches the main menu");
        check(sound.calls.contains("playMusic gentle-moments.mp3 loop") && sound.musicVolume == 0.3f,
              "the music starts through the Java players at volume 0.3");
        check(Files.readString(writable.resolve("store.json")).contains("AdScaleRatio"),
              "the store is in the writable folder given at create");
        seconds(0.5);
        // 2340 x 1080 draws the pictures' @2x twins.
        check(reader.bytesRead > 100_000 && reader.served.contains("msbg@2x.png"),
              "the main menu's pictures come through the Java reader (" + reader.bytesRead + " bytes)");

        // One finger at a time.
        final float cx = px(20), cy = py(20);
        check(driver.touch(FarmDriver.ACTION_DOWN, 0, cx, cy), "the first finger is taken");
        check(!driver.touch(FarmDriver.ACTION_POINTER_DOWN, 1, cx + 50, cy), "a second finger is ignored");
        check(!driver.touch(FarmDriver.ACTION_MOVE, 1, cx + 60, cy) &&
                  !driver.touch(FarmDriver.ACTION_POINTER_UP, 1, cx + 60, cy),
              "the second finger's moves and end are ignored");
        check(driver.touch(FarmDriver.ACTION_MOVE, 0, cx + 5, cy) && driver.touch(FarmDriver.ACTION_UP, 0, cx + 5, cy),
              "the first finger moves and ends");
        frames(2);

        // Another thread.
        final AtomicBoolean taken = new AtomicBoolean(true);
        Thread other = new Thread(() -> {
            clock += 1;
            taken.set(driver.drawFrame(clock) | driver.touch(FarmDriver.ACTION_DOWN, 0, cx, cy) | driver.pause());
        });
        other.start();
        other.join();
        String refused = takeLog();
        check(!taken.get() && refused.contains("frame from thread") && refused.contains("touchBegan from thread") &&
                  refused.contains("not the thread that created the game; refused"),
              "calls from another thread are refused with a log line");
        check(!sound.musicPaused, "the refused pause paused nothing");

        // Play, then the cow pen on the board.
        check(tap(502, 346), "the play button is tapped");
        check(waitForScene("LevelScreen", 240, null), "play opens the level board");
        seconds(2.5);
        final int adsBefore = FarmActivity.calls.size();
        tap(COW_PEN_X, COW_PEN_Y);
        check(waitForScene("Cow_Eatting", 60, null), "the cow pen opens the cow feeding");
        check(FarmActivity.calls.size() == adsBefore + 1 && FarmActivity.calls.contains("showFullAd"),
              "the board asks the host activity for its full-screen ad");

        // Four meals, then the next button.
        seconds(2.5);
        for (int tries = 0; tries < 60 && sound.count("playEffect eat1.mp3") < 4; ++tries) {
            offerEveryFood();
            frames(15);
        }
        check(sound.count("playEffect eat1.mp3") == 4, "four meals eaten through touches");
        check(waitForScene("Cow_Milk", 600, () -> tap(wide(960 + 167), 710)), "the next button leads to the milking");

        // The milking: eight taps on the udder, a squirt each, and the next button.
        seconds(1);
        for (int i = 0; i < 8; ++i) {
            tap(wide(364.74), 304.63);
            seconds(1.8);
        }
        check(sound.count("playEffect CowMilking.mp3") == 8, "eight milkings, each a squirt (" +
                                                                 sound.count("playEffect CowMilking.mp3") + ")");
        check(waitForScene("Milk_Load", 600, () -> tap(wide(960 + 167), 710)),
              "the milking's next button leads to the milk truck");

        // Back.
        seconds(1);
        check(driver.backPressed(), "the game takes the Back key");
        check(waitForScene("LevelScreen", 60, null), "Back goes to the level board");

        // Background and foreground, a finger down meanwhile.
        seconds(1);
        driver.touch(FarmDriver.ACTION_DOWN, 0, px(20), py(20));
        frames(1);
        final int pausesBefore = sound.count("pauseMusic");
        check(driver.pause(), "pause");
        check(sound.musicPaused && sound.effectsPaused && sound.count("pauseMusic") == pausesBefore + 1,
              "pause pauses the music and the effects");
        final long pausedAt = driver.frameCount();
        boolean drawn = false;
        for (int i = 0; i < 120; ++i) {
            clock += FRAME_NANOS;
            drawn |= driver.drawFrame(clock);
        }
        drawn |= FarmNative.frame(1.0 / 60);
        check(!drawn && driver.frameCount() == pausedAt, "no frame is stepped or drawn while paused");
        check(!driver.touch(FarmDriver.ACTION_DOWN, 1, px(20), py(20)) && !driver.backPressed(),
              "no touch or key is taken while paused");
        clock += 60L * 1_000_000_000L;  // a minute away
        check(driver.resume() && !sound.musicPaused && !sound.effectsPaused, "resume resumes the music and effects");
        frames(1);
        check(driver.frameCount() == pausedAt + 1 && sound.count("playMusic gentle-moments.mp3 loop") == 1,
              "the game goes on where it stopped, the music not restarted");
        check(driver.touch(FarmDriver.ACTION_DOWN, 1, px(20), py(20)) &&
                  driver.touch(FarmDriver.ACTION_UP, 1, px(20), py(20)),
              "the finger that was down at pause was let go: a new one is taken");
        frames(2);

        // A new surface size: the layout stays, touches are read in the new pixels.
        width = 1170;
        height = 540;
        check(driver.surfaceChanged(width, height) && "LevelScreen".equals(driver.runningScene()),
              "a new surface size keeps the scene");
        driver.backPressed();
        check(waitForScene("MainScreen", 60, null), "Back on the board goes to the main menu");
        seconds(0.5);
        tap(502, 346);
        check(waitForScene("LevelScreen", 240, null), "play is found at the new surface size");

        // Many frames: board and menu in turn, with their sounds and file reads (10^4;
        // fewer in the sanitizer build, where a frame costs fifty times as much).
        final int manyFrames = Integer.getInteger("farm.manyFrames", 10_000);
        while (stepped < manyFrames) {
            seconds(2);
            driver.backPressed();
            seconds(1);
            tap(502, 346);
        }
        check(stepped >= manyFrames, stepped + " frames stepped without a JNI warning");

        // Back to the menu and play again, its scene changes and reads inside one native call.
        waitForScene("LevelScreen", 240, null);
        seconds(1);
        driver.backPressed();
        int drawnInOne = framesInOneCall(120);
        driver.touch(FarmDriver.ACTION_DOWN, 0, px(502), py(346));
        driver.touch(FarmDriver.ACTION_UP, 0, px(502), py(346));
        drawnInOne += framesInOneCall(300);
        check(drawnInOne > 0 && "LevelScreen".equals(driver.runningScene()) && reader.openHandles() == 0,
              "two scene changes in one native call (" + drawnInOne + " of 420 frames redrawn)");
        check(!reader.wrongThread, "the reader is called on the game's thread only");

        // The end.
        check(driver.destroy(), "destroy");
        check(!sound.musicPlaying && sound.calls.get(sound.calls.size() - 1).equals("stopAllEffects"),
              "destroy stops the music and the effects");
        check(reader.openHandles() == 0, "no asset left open");
        check(!driver.destroy() && takeLog().contains("destroy without a game"),
              "a second destroy is refused with a log line");
        check(!driver.drawFrame(clock += FRAME_NANOS) && takeLog().contains("frame without a game"),
              "a frame after destroy is refused with a log line");
        check(driver.runningScene() == null, "no scene after destroy");
    }

    // Found on the 2340 x 1080 board: a point of the cow pen's front rails no other
    // vignette covers, in window design units.
    private static final double COW_PEN_X = 700, COW_PEN_Y = 490;

    // ---- a second game in the same process, with a pack that lacks and breaks files

    private static void lifecycleErrors(Path pack, Path writable) throws Exception {
        FolderAssetReader reader = new FolderAssetReader(pack);
        reader.hidden.add("mssky.png");
        reader.breaking.add("msbg.png");
        RecordingSound sound = new RecordingSound();
        driver = new FarmDriver(reader, sound, writable.toString());
        takeLog();
        check(!FarmNative.create(0, 1080, 1, writable.toString(), reader, sound) &&
                  !FarmNative.create(2340, 1080, 1, null, reader, sound) &&
                  !FarmNative.create(2340, 1080, 1, writable.toString(), null, sound),
              "create without a size, a writable folder or a reader is refused");
        check(takeLog().contains("create needs"), "the refusals say what is missing");
        width = 1024;
        height = 768;
        check(driver.create(width, height, 1) && driver.surfaceChanged(width, height), "a new game after destroy");
        frames(10);
        String log = takeLog();
        check(count(log, "mssky.png") == 1 && log.contains("picture mssky.png: not found"),
              "a file the pack lacks: one warning naming it");
        check(count(log, "msbg.png") == 1 && log.contains("msbg.png: cannot be read"),
              "a file that breaks off: one warning naming it");
        check("MainScreen".equals(driver.runningScene()), "the menu runs without them");
        check(reader.openHandles() == 0, "the broken file was closed");
        check(driver.destroy(), "the second game ends");
    }

    private static int count(String text, String part) {
        int n = 0;
        for (int at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1))
            n++;
        return n;
    }

    static native void captureLog();
    static native void releaseLog();
    static native String takeLog();
    private static native int framesInOneCall(int frames);
}
