package org.farmyard.hosttest;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;

// Starts the host test with the app's classes in a loader of their own, as on a
// phone: a thread the VM did not start cannot find them through FindClass alone.
public final class Boot {
    public static void main(String[] args) throws Exception {
        URL app = new File(args[0]).toURI().toURL();
        try (URLClassLoader loader = new URLClassLoader(new URL[] {app}, Boot.class.getClassLoader())) {
            Class<?> test = Class.forName("org.farmyard.app.HostBridgeTest", true, loader);
            Method run = test.getMethod("run");
            int failures = (Integer) run.invoke(null);
            System.out.println(failures == 0 ? "host bridge: all checks passed"
                                             : "host bridge: " + failures + " check(s) FAILED");
            System.exit(failures == 0 ? 0 : 1);
        }
    }
}
