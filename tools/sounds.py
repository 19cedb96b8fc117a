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
"""
import os
import re
import shutil
import tempfile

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
        _encode(final, mp3_path, bitrate)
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
        _encode(final, mp3_path, bitrate)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return length
