"""Loudness of the pack's sounds: EBU R128 integrated loudness and true peak, measured
with ffmpeg's loudnorm filter (ITU-R BS.1770 K-weighting and gating, true peak on a
4x oversampled signal).

The integrated loudness is gated over 400 ms blocks, so a sound shorter than one block
would have none: it is measured padded with silence to 0.4 s, as one block. A short
knock so counts as a little softer than the same knock held, which is also how it is
heard.

Targets: every effect at EFFECT_LUFS, the music at MUSIC_LUFS (under the effects, so
a child hears its taps over the tune), and no sound's true peak above PEAK_DBTP. A
sound further than TOLERANCE_LU from its target fails the pack check.
"""
import json
import re
import shutil
import subprocess

EFFECT_LUFS = -18.0
MUSIC_LUFS = -26.0
PEAK_DBTP = -1.0
TOLERANCE_LU = 2.0
# The normaliser aims this far under the peak limit, leaving room for the MP3 encoder.
PEAK_MARGIN_DB = 0.8
MIN_BLOCK_S = 0.4


class LoudnessError(Exception):
    pass


def available():
    return shutil.which("ffmpeg") is not None


def measure(path):
    """(integrated loudness in LUFS, true peak in dBTP) of an audio file."""
    cmd = ["ffmpeg", "-hide_banner", "-nostats", "-nostdin", "-i", path, "-af",
           "apad=whole_dur=%g,loudnorm=print_format=json" % MIN_BLOCK_S, "-f", "null", "-"]
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    except (OSError, subprocess.TimeoutExpired) as e:
        raise LoudnessError("%s: ffmpeg did not run: %s" % (path, e))
    err = p.stderr.decode("utf-8", "replace")
    m = re.search(r"\{[^{}]*\"input_i\"[^{}]*\}", err)
    if p.returncode != 0 or not m:
        raise LoudnessError("%s: ffmpeg could not measure it: %s" % (path, err.strip().splitlines()[-1:]))
    data = json.loads(m.group(0))
    try:
        i, tp = float(data["input_i"]), float(data["input_tp"])
    except (KeyError, ValueError):
        raise LoudnessError("%s: no loudness in ffmpeg's report" % path)
    return i, tp


def target_for(name):
    """The loudness target of a pack sound by its file name (the music is the .tune)."""
    return MUSIC_LUFS if name == MUSIC_NAME else EFFECT_LUFS


MUSIC_NAME = "gentle-moments.mp3"


def problems(name, lufs, peak):
    """What is wrong with a sound's measured loudness, as messages (empty when fine)."""
    out = []
    target = target_for(name)
    if abs(lufs - target) > TOLERANCE_LU:
        out.append("%s: loudness %.1f LUFS, %.1f LU off its target %.0f LUFS (at most %.0f)"
                   % (name, lufs, lufs - target, target, TOLERANCE_LU))
    if peak > PEAK_DBTP:
        out.append("%s: true peak %.1f dBTP above %.0f dBTP" % (name, peak, PEAK_DBTP))
    return out
