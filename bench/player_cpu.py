#!/usr/bin/env python3
"""The desktop player's CPU and frame rate at the main menu, per renderer, in a
virtual X server (Xvfb: no GPU, so GL runs on Mesa's llvmpipe, on the CPU).

    bench/player_cpu.py FARM_BINARY [--size 2560x1600] [--seconds 10] [--renderers gl,software]

Each renderer: the player opens full size on a screen of that size, settles for 5 s,
then the process's CPU time (all threads, from /proc/PID/stat) and the frames it put
on screen (bench/present_counter.c, preloaded) are counted over the seconds given.
Prints one line per renderer: % of one core (and the X server's beside it), frames
per second, the player's CPU time a frame.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime (fields 14 and 15 of the line, after pid and comm).
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def start_xvfb(size):
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", size + "x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    return proc, ":" + number.decode().strip()


def measure(farm, renderer, size, seconds, shim, work):
    xvfb, display = start_xvfb(size)
    count_file = os.path.join(work, "presented-" + renderer)
    with open(count_file, "wb") as f:
        f.write(b"\0" * 8)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LD_PRELOAD=shim,
               FARM_PRESENT_COUNT=count_file, XDG_CONFIG_HOME=work, XDG_DATA_HOME=work)
    log = open(os.path.join(work, renderer + ".err"), "w")
    player = subprocess.Popen([farm, "--size", size, "--renderer", renderer, "--seed", "1"], env=env,
                              stdout=subprocess.DEVNULL, stderr=log)
    try:
        time.sleep(5)
        if player.poll() is not None:
            sys.exit(f"the player ended early; see {log.name}")

        def frames():
            with open(count_file, "rb") as f:
                return int.from_bytes(f.read(8), "little")

        c0, x0, f0, t0 = cpu_seconds(player.pid), cpu_seconds(xvfb.pid), frames(), time.monotonic()
        time.sleep(seconds)
        c1, x1, f1, t1 = cpu_seconds(player.pid), cpu_seconds(xvfb.pid), frames(), time.monotonic()
    finally:
        player.terminate()
        player.wait(10)
        xvfb.terminate()
        xvfb.wait(10)
    drew = "the software renderer"
    with open(log.name) as f:
        for line in f:
            if "player: drawing with" in line:
                drew = line.split("player: drawing with", 1)[1].strip()
    return 100 * (c1 - c0) / (t1 - t0), 100 * (x1 - x0) / (t1 - t0), (f1 - f0) / (t1 - t0), drew


def main():
    p = argparse.ArgumentParser()
    p.add_argument("farm")
    p.add_argument("--size", default="2560x1600")
    p.add_argument("--seconds", type=float, default=10)
    p.add_argument("--renderers", default="gl,software")
    a = p.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is not installed")
    with tempfile.TemporaryDirectory() as work:
        shim = os.path.join(work, "present_counter.so")
        subprocess.check_call(["cc", "-O2", "-shared", "-fPIC", "-o", shim, os.path.join(HERE, "present_counter.c"),
                               "-ldl"])
        for renderer in a.renderers.split(","):
            cpu, server, fps, drew = measure(os.path.abspath(a.farm), renderer, a.size, a.seconds, shim, work)
            per_frame = 10 * cpu / fps if fps else float("inf")  # ms of CPU a frame
            print(f"{renderer:9s} {a.size} main menu: {cpu:6.1f} % CPU (X server {server:5.1f} %), {fps:5.1f} fps, "
                  f"{per_frame:5.0f} ms CPU a frame  ({drew})", flush=True)


if __name__ == "__main__":
    main()
