"""Sounds from text recipes, synthesised with sox and encoded with lame.

A sound effect recipe (.sound) is a list of layers, each a sox synth chain started at
a time, mixed and finished by a master chain:

    # soft tap: a short knock
    layer 0.00: synth 0.09 sine 420:200 fade q 0.002 0.09 0.08
    layer 0.01: synth 0.03 pinknoise highpass 2000 gain -20
    master: lowpass 3000 norm -3
    bitrate 96

A tune (.tune) is a score: tempo and meter, instruments per voice, and bars of notes
"pitch/beats" ("r" is a rest, "C4+E4+G4" a chord). Every voice must fill the same
number of bars. The tune starts from silence and its master chain ends it at exactly
zero, so the file loops without a click; the last bar should leave room for the
notes to ring out.

    tempo 90
    meter 4
    instrument lead: pluck gain=-8
    lead| E5/1 D5/1 C5/2 | ...

Every sound is then normalised (ffmpeg, EBU R128): an effect to loudness.EFFECT_LUFS,
the tune to loudness.MUSIC_LUFS, by a gain and, where the gain would lift a peak past
the limit, a look-ahead limiter; the encoded MP3 is measured again and must keep its
true peak under loudness.PEAK_DBTP.
"""
import os
import re
import shutil
import tempfile

import loudness
from packlib import BuildError, run

RATE = 44100
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def _layer_wav(args, start, path):
    cmd = ["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path] + args
    if start > 0:
        cmd += ["pad", "%.4f" % start]
    run(cmd)


def _mix(paths, out):
    if len(paths) == 1:
        shutil.copyfile(paths[0], out)
        return
    cmd = ["sox", "-m"]
    for p in paths:
        cmd += ["-v", "1", p]
    run(cmd + [out])


def _encode(wav, mp3, bitrate):
    run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", str(bitrate), wav, mp3])


def _levelled(src, out, gain_db, ceiling_db):
    """src with a gain and, when ceiling_db is given, a look-ahead limiter at that
    sample level (delay compensated, so the sound keeps its timing and length)."""
    chain = "volume=%.3fdB" % gain_db
    if ceiling_db is not None:
        chain += ",alimiter=limit=%.5f:attack=2:release=40:level=disabled:latency=1" % (10 ** (ceiling_db / 20.0))
    run(["ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", src, "-af", chain,
         "-ar", str(RATE), "-ac", "1", "-c:a", "pcm_s16le", out])


def _measure(path):
    try:
        return loudness.measure(path)
    except loudness.LoudnessError as e:
        raise BuildError(str(e))


def normalise(wav, out, target, margin=loudness.PEAK_MARGIN_DB):
    """Writes wav brought to the integrated loudness target (LUFS) with its true peak
    at least margin dB under loudness.PEAK_DBTP. Returns (loudness, true peak) of out."""
    if not loudness.available():
        raise BuildError("ffmpeg is missing (Debian package ffmpeg): sounds are normalised with it")
    lufs, peak = _measure(wav)
    if lufs < -60:
        raise BuildError("the sound is (nearly) silent: %.1f LUFS" % lufs)
    ceiling = loudness.PEAK_DBTP - margin
    gain = target - lufs
    limit = None
    for _ in range(6):
        if limit is None and peak + gain > ceiling:
            # True peaks lie up to about half a decibel over the samples.
            limit = ceiling - 0.6
        _levelled(wav, out, gain, limit)
        got, got_peak = _measure(out)
        if abs(got - target) < 0.3 and got_peak <= ceiling:
            return got, got_peak
        gain += target - got
        if got_peak > ceiling and limit is not None:
            limit -= got_peak - ceiling + 0.1
    raise BuildError("could not bring it to %.0f LUFS under %.1f dBTP (got %.1f LUFS, %.1f dBTP)"
                     % (target, ceiling, got, got_peak))


def _normalised_mp3(wav, mp3_path, bitrate, target):
    """Encodes wav normalised to target; the MP3 itself is measured, and the aim
    corrected for what the encoder changed (its low-pass takes a little loudness, its
    delay and padding add silence, and it can lift a peak)."""
    work = os.path.dirname(wav)
    level = os.path.join(work, "level.wav")
    margin = loudness.PEAK_MARGIN_DB
    aim = target
    for _ in range(4):
        normalise(wav, level, aim, margin)
        _encode(level, mp3_path, bitrate)
        lufs, peak = _measure(mp3_path)
        good_level = abs(lufs - target) <= 0.3
        good_peak = peak <= loudness.PEAK_DBTP - 0.1
        if good_level and good_peak:
            return
        if not good_level:
            aim += target - lufs
        if not good_peak:
            margin += peak - loudness.PEAK_DBTP + 0.4
    raise BuildError("the MP3 ends at %.1f LUFS, %.1f dBTP (aim %.0f LUFS, under %.0f dBTP)"
                     % (lufs, peak, target, loudness.PEAK_DBTP))


def parse_effect(text):
    layers, master, bitrate = [], [], 96
    for n, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        m = re.match(r"layer\s+([0-9.]+)\s*:\s*(.+)$", line)
        if m:
            layers.append((float(m.group(1)), m.group(2).split()))
        elif line.startswith("master:"):
            master = line[len("master:"):].split()
        elif line.startswith("bitrate"):
            bitrate = int(line.split()[1])
        else:
            raise BuildError("line %d: cannot read %r" % (n, raw))
    if not layers:
        raise BuildError("no layers")
    return layers, master, bitrate


def render_effect(text, mp3_path):
    layers, master, bitrate = parse_effect(text)
    work = tempfile.mkdtemp(prefix="farm-sound-")
    try:
        paths = []
        for i, (start, args) in enumerate(layers):
            p = os.path.join(work, "l%02d.wav" % i)
            _layer_wav(args, start, p)
            paths.append(p)
        mix = os.path.join(work, "mix.wav")
        _mix(paths, mix)
        final = os.path.join(work, "final.wav")
        run(["sox", mix, final] + master)
        _normalised_mp3(final, mp3_path, bitrate, loudness.EFFECT_LUFS)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def frequency(note):
    m = re.match(r"([A-G])([#b]?)(-?\d)$", note)
    if not m:
        raise BuildError("bad note %r" % note)
    semis = NOTE_INDEX[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)] + 12 * (int(m.group(3)) + 1)
    return 440.0 * 2 ** ((semis - 69) / 12.0)


# Per instrument: the sox chain for one note of a given length (seconds).
def _note_args(instrument, freqs, seconds, opts):
    gain = opts.get("gain", "-6")
    ring = float(opts.get("ring", "1.0"))
    synth = ["synth", "%.4f" % seconds]
    wave = {"pluck": "pluck", "bell": "sine", "soft": "triangle", "pad": "sine"}[instrument]
    for f in freqs:
        synth += [wave, "%.3f" % f]
    tail = min(seconds, ring)
    if instrument == "pluck":
        shape = ["fade", "q", "0.004", "%.4f" % seconds, "%.4f" % min(0.08, seconds / 2)]
    elif instrument == "bell":
        shape = ["fade", "l", "0.004", "%.4f" % seconds, "%.4f" % (seconds - 0.005)]
    elif instrument == "soft":
        shape = ["lowpass", opts.get("lowpass", "700"), "fade", "h", "0.02", "%.4f" % seconds,
                 "%.4f" % (tail * 0.8)]
    else:
        shape = ["fade", "h", "%.4f" % (seconds * 0.3), "%.4f" % seconds, "%.4f" % (seconds * 0.5)]
    return synth, shape + ["gain", gain]


def parse_tune(text):
    tempo, meter, bitrate = 90.0, 4, 128
    instruments, scores, master = {}, {}, []
    for n, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("tempo"):
            tempo = float(line.split()[1])
        elif line.startswith("meter"):
            meter = int(line.split()[1])
        elif line.startswith("bitrate"):
            bitrate = int(line.split()[1])
        elif line.startswith("master:"):
            master = line[len("master:"):].split()
        elif line.startswith("instrument"):
            m = re.match(r"instrument\s+(\w+)\s*:\s*(\w+)(.*)$", line)
            if not m:
                raise BuildError("line %d: cannot read %r" % (n, raw))
            opts = dict(kv.split("=", 1) for kv in m.group(3).split())
            instruments[m.group(1)] = (m.group(2), opts)
        elif "|" in line:
            voice, rest = line.split("|", 1)
            voice = voice.strip()
            bars = scores.setdefault(voice, [])
            for bar in rest.split("|"):
                if bar.strip():
                    bars.append(bar.split())
        else:
            raise BuildError("line %d: cannot read %r" % (n, raw))
    return tempo, meter, bitrate, instruments, scores, master


def render_tune(text, mp3_path):
    tempo, meter, bitrate, instruments, scores, master = parse_tune(text)
    beat = 60.0 / tempo
    nbars = {v: len(b) for v, b in scores.items()}
    if len(set(nbars.values())) != 1:
        raise BuildError("voices have different numbers of bars: %s" % nbars)
    length = list(nbars.values())[0] * meter * beat
    work = tempfile.mkdtemp(prefix="farm-tune-")
    try:
        voice_files = []
        for voice, bars in scores.items():
            if voice not in instruments:
                raise BuildError("voice %s has no instrument" % voice)
            inst, opts = instruments[voice]
            notes = []
            for bi, bar in enumerate(bars):
                total = 0.0
                for tok in bar:
                    pitch, _, beats = tok.partition("/")
                    beats = float(beats or 1)
                    total += beats
                    notes.append((pitch, beats * beat))
                if abs(total - meter) > 1e-6:
                    raise BuildError("voice %s bar %d has %g beats" % (voice, bi + 1, total))
            files = []
            for i, (pitch, secs) in enumerate(notes):
                p = os.path.join(work, "%s%04d.wav" % (voice, i))
                if pitch == "r":
                    run(["sox", "-n", "-r", str(RATE), "-c", "1", "-b", "16", p, "trim", "0", "%.5f" % secs])
                else:
                    freqs = [frequency(x) for x in pitch.split("+")]
                    synth, shape = _note_args(inst, freqs, secs, opts)
                    if len(freqs) > 1:
                        tmp = p + ".multi.wav"
                        run(["sox", "-R", "-n", "-r", str(RATE), "-c", str(len(freqs)), "-b", "16", tmp] + synth)
                        run(["sox", tmp, p, "remix", "-"] + shape)
                        os.unlink(tmp)
                    else:
                        run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", p] + synth + shape)
                files.append(p)
            vf = os.path.join(work, "voice-%s.wav" % voice)
            # Concatenate in chunks to stay well inside the open-file limit.
            chunks = []
            for c in range(0, len(files), 200):
                cf = os.path.join(work, "chunk-%s-%d.wav" % (voice, c))
                run(["sox"] + files[c:c + 200] + [cf])
                chunks.append(cf)
            run(["sox"] + chunks + [vf] if len(chunks) > 1 else ["cp", chunks[0], vf])
            voice_files.append(vf)
        mix = os.path.join(work, "mix.wav")
        _mix(voice_files, mix)
        final = os.path.join(work, "final.wav")
        # The master chain may add a tail (reverb); trim back to the whole bars and
        # fade the very ends to silence so that the loop joins at zero.
        run(["sox", mix, final] + master + ["trim", "0", "%.5f" % length,
                                            "fade", "q", "0.01", "%.5f" % length, "0.6"])
        _normalised_mp3(final, mp3_path, bitrate, loudness.MUSIC_LUFS)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return length
