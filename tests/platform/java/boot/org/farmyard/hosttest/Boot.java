package org.farmyard.hosttest;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;

// Starts a JVM test with the app's classes in a loader of their own, as on a phone:
// a thread the VM did not start cannot find them through FindClass alone.
// Arguments: the app's class folder, then optionally the test class (default the
// host bridge test) and the arguments its run(String[]) takes.
public final class Boot {
    public static void main(String[] args) throws Exception {
        URL app = new File(args[0]).toURI().toURL();
        String name = args.length > 1 ? args[1] : "org.farmyard.app.HostBridgeTest";
        String[] rest = args.length > 2 ? Arrays.copyOfRange(args, 2, args.length) : new String[0];
        try (URLClassLoader loader = new URLClassLoader(new URL[] {app}, Boot.class.getClassLoader())) {
            Class<?> test = Class.forName(name, true, loader);
            int failures;
            if (args.length > 1) {
                Method run = test.getMethod("run", String[].class);
                failures = (Integer) run.invoke(null, (Object) rest);
            } else {
                failures = (Integer) test.getMethod("run").invoke(null);
            }
            String what = name.substring(name.lastIndexOf('.') + 1);
            System.out.println(failures == 0 ? what + ": all checks passed"
                                             : what + ": " + failures + " check(s) FAILED");
            System.exit(failures == 0 ? 0 : 1);
        }
    }
}
