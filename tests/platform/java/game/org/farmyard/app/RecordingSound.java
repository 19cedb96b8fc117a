package org.farmyard.app;

import java.util.ArrayList;
import java.util.List;

// The test double of the app's players: every call in order, and the music's state.
final class RecordingSound implements SoundHost {
    final List<String> calls = new ArrayList<>();
    String music = null;
    boolean musicPlaying = false, musicPaused = false, effectsPaused = false;
    float musicVolume = 1, effectsVolume = 1;
    private int nextId = 1;

    int count(String call) {
        int n = 0;
        for (String c : calls)
            if (c.equals(call))
                n++;
        return n;
    }

    @Override public void playMusic(String file, boolean loop) {
        calls.add("playMusic " + file + (loop ? " loop" : ""));
        music = file;
        musicPlaying = true;
        musicPaused = false;
    }
    @Override public void stopMusic() { calls.add("stopMusic"); musicPlaying = false; }
    @Override public void pauseMusic() { calls.add("pauseMusic"); musicPaused = true; }
    @Override public void resumeMusic() { calls.add("resumeMusic"); musicPaused = false; }
    @Override public void setMusicVolume(float volume) { musicVolume = volume; }
    @Override public int playEffect(String file, boolean loop, float pitch, float pan, float gain) {
        calls.add("playEffect " + file);
        return nextId++;
    }
    @Override public void stopEffect(int id) {}
    @Override public void stopAllEffects() { calls.add("stopAllEffects"); }
    @Override public void pauseAllEffects() { calls.add("pauseAllEffects"); effectsPaused = true; }
    @Override public void resumeAllEffects() { calls.add("resumeAllEffects"); effectsPaused = false; }
    @Override public void setEffectsVolume(float volume) { effectsVolume = volume; }
}
