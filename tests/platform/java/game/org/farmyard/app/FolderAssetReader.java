package org.farmyard.app;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

// The test double of the app's packaged assets: the pack folder behind the reader
// interface, as a phone's AssetManager would serve it. It counts what it serves, can
// hide files and can fail on a file half way.
final class FolderAssetReader implements AssetReader {
    private final Path root;
    private final Map<Integer, InputStream> open = new HashMap<>();
    private final Map<Integer, Long> sizes = new HashMap<>();
    private int nextHandle = 0;
    final Set<String> hidden = new HashSet<>();
    final Set<String> breaking = new HashSet<>();  // read throws after the first chunk
    final Set<String> served = new HashSet<>();  // every name read to its end
    private final Map<Integer, String> names = new HashMap<>();
    private final Map<Integer, Integer> chunks = new HashMap<>();
    long bytesRead = 0;
    boolean wrongThread = false;
    Thread gameThread;

    FolderAssetReader(Path root) { this.root = root; }

    int openHandles() { return open.size(); }

    private void onGameThread() {
        if (gameThread != null && Thread.currentThread() != gameThread)
            wrongThread = true;
    }

    @Override
    public int open(String name) {
        onGameThread();
        if (hidden.contains(name) || name.contains(".."))
            return -1;
        Path file = root.resolve(name);
        if (!Files.isRegularFile(file))
            return -1;
        try {
            int handle = nextHandle++;
            sizes.put(handle, Files.size(file));
            open.put(handle, Files.newInputStream(file));
            names.put(handle, name);
            chunks.put(handle, 0);
            return handle;
        } catch (IOException e) {
            return -1;
        }
    }

    @Override
    public long size(int handle) {
        Long size = sizes.get(handle);
        return size == null ? -1 : size;
    }

    @Override
    public int read(int handle, byte[] into) {
        InputStream in = open.get(handle);
        if (in == null)
            return -1;
        String name = names.get(handle);
        int chunk = chunks.merge(handle, 1, Integer::sum);
        if (breaking.contains(name) && chunk > 1)
            throw new IllegalStateException("the asset " + name + " broke off");
        try {
            int n = in.read(into);
            if (n > 0)
                bytesRead += n;
            if (n < 0)
                served.add(name);
            return n;
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }

    @Override
    public void close(int handle) {
        InputStream in = open.remove(handle);
        sizes.remove(handle);
        names.remove(handle);
        chunks.remove(handle);
        try {
            if (in != null)
                in.close();
        } catch (IOException e) {
            // closing a read-only stream: nothing to lose
        }
    }
}
