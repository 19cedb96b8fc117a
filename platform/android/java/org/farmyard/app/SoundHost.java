package org.farmyard.app;

/**
 * The game's sound, played by the app (on a phone a MediaPlayer for the music and a
 * SoundPool for the effects). Files are named as the game names them
 * ("gentle-moments.mp3"), relative to the pack. Volumes run from 0 to 1. Called on
 * the game's thread only; nothing here is waited for.
 */
public interface SoundHost {
    void playMusic(String file, boolean loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicVolume(float volume);

    /** Starts an effect: its id (above 0), or 0 when it cannot be played. */
    int playEffect(String file, boolean loop, float pitch, float pan, float gain);
    void stopEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
}
