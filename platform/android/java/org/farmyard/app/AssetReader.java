package org.farmyard.app;

/**
 * Where the game's pack comes from: the app's packaged assets (on a phone, an
 * AssetManager), read where they lie. Names are relative to the pack
 * ("cow/Eat_Cow.json"). Called on the game's thread only.
 */
public interface AssetReader {
    /** Opens a file of the pack: a handle of 0 or more, or -1 when there is no such file. */
    int open(String name);

    /** The size in bytes of an open file, or -1 when the reader cannot tell. */
    long size(int handle);

    /** Reads up to {@code into.length} bytes into {@code into}: how many, or -1 at the end. */
    int read(int handle, byte[] into);

    /** Closes a handle {@link #open} gave. */
    void close(int handle);
}
