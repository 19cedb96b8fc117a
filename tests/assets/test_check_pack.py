"""The pack checker must catch bad files, not only pass good ones: each case
builds a small good file, spoils it in one way, and expects the checker to say so."""
import base64
import shutil
import gzip
import os
import struct
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_pack  # noqa: E402


def tempdir(case):
    d = tempfile.mkdtemp(prefix="farm-check-")
    case.addCleanup(shutil.rmtree, d, True)
    return d


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)


def png(w=4, h=3, rows=None, filt=0, idat=None):
    raw = b"".join(bytes([filt]) + b"\x80" * (4 * w) for _ in range(h if rows is None else rows))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw) if idat is None else idat) + chunk(b"IEND", b""))


FRAME = b"\xff\xfb\x90\x64" + b"\x00" * 413     # MPEG-1 layer III, 128 kbit/s, 44.1 kHz


class PngTest(unittest.TestCase):
    def test_good_picture_gives_its_size(self):
        self.assertEqual(check_pack.check_png(png(5, 7)), (5, 7))

    def test_spoiled_pictures_are_refused(self):
        good = png()
        idat_at = good.index(b"IDAT")
        flipped = bytearray(good)
        flipped[idat_at + 6] ^= 0xff
        cases = {
            "not a PNG": b"GIF89a" + good[6:],
            "truncated": good[:len(good) - 20],
            "bad CRC": bytes(flipped),
            "IDAT that does not inflate": png(idat=b"\x00garbage-not-zlib"),
            "too few rows": png(rows=2),
            "bad filter byte": png(filt=7),
            "no IEND": good[:-12],
            "zero width": png(w=0),
        }
        for label, data in cases.items():
            with self.subTest(label):
                with self.assertRaises(ValueError):
                    check_pack.check_png(data)


class Mp3Test(unittest.TestCase):
    def test_length_from_frames(self):
        self.assertAlmostEqual(check_pack.mp3_seconds(FRAME * 100), 100 * 1152 / 44100.0, places=6)

    def test_id3_tag_before_the_frames_is_skipped(self):
        tag = b"ID3\x04\x00\x00" + bytes([0, 0, 0, 10]) + b"\x00" * 10
        self.assertGreater(check_pack.mp3_seconds(tag + FRAME * 10), 0.2)

    def test_spoiled_streams_are_refused(self):
        cases = {
            "not audio": b"RIFF" + b"\x00" * 2000,
            "last frame cut short": FRAME * 10 + FRAME[:200],
            "free-format bitrate": b"\xff\xfb\x00\x64" + b"\x00" * 413,
            "empty": b"",
        }
        for label, data in cases.items():
            with self.subTest(label):
                with self.assertRaises(ValueError):
                    check_pack.mp3_seconds(data)


def skeleton_doc(newer=True):
    attachments = {"body": {"body": {"width": 10, "height": 8}}, "eye": {"open": {"width": 2, "height": 2},
                                                                         "shut": {"width": 2, "height": 2}}}
    doc = {
        "bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 5}],
        "slots": [{"name": "body", "bone": "root", "attachment": "body"},
                  {"name": "eye", "bone": "head", "attachment": "open"}],
        "animations": {"Idle": {"bones": {"head": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 5}]}},
                                "slots": {"eye": {"attachment": [{"time": 0.5, "name": "shut"}]}}}},
    }
    doc["skins"] = [{"name": "default", "attachments": attachments}] if newer else {"default": attachments}
    return doc


ATLAS = "\npage.png\nsize: 16,16\nformat: RGBA8888\nbody\n  bounds: 0,0,10,8\nopen\n  xy: 10, 0\n  size: 2, 2\nshut\n  bounds: 12,0,2,2\n"


class SkeletonTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempdir(self)
        with open(os.path.join(self.dir, "page.png"), "wb") as f:
            f.write(png(16, 16))

    def test_both_skin_layouts_are_sound(self):
        for newer in (True, False):
            with self.subTest(newer=newer):
                self.assertEqual(check_pack.check_skeleton(self.dir, "s", skeleton_doc(newer), ATLAS, ["Idle"], ["eye"]), [])

    def test_faults_are_named(self):
        def spoil(f):
            d = skeleton_doc()
            f(d)
            return d
        cases = {
            "no animation Jump": (skeleton_doc(), ATLAS, ["Jump"], []),
            "no slot Sound_On": (skeleton_doc(), ATLAS, [], ["Sound_On"]),
            "region body not in the atlas": (skeleton_doc(), ATLAS.replace("body\n  bounds", "other\n  bounds"), [], []),
            "parent nose": (spoil(lambda d: d["bones"].append({"name": "x", "parent": "nose"})), ATLAS, [], []),
            "shows wink": (spoil(lambda d: d["animations"]["Idle"]["slots"]["eye"]["attachment"].append(
                {"time": 0.8, "name": "wink"})), ATLAS, [], []),
            "outside its page": (skeleton_doc(), ATLAS.replace("bounds: 12,0,2,2", "bounds: 15,0,2,2"), [], []),
            "no length": (spoil(lambda d: d["animations"].update({"Still": {}})), ATLAS, [], []),
        }
        for expect, (doc, atlas, anims, slots) in cases.items():
            with self.subTest(expect):
                errs = check_pack.check_skeleton(self.dir, "s", doc, atlas, anims, slots)
                self.assertTrue(any(expect in e for e in errs), errs)


class PlistTest(unittest.TestCase):
    BASE = {"maxParticles": 10, "particleLifespan": 1.0, "duration": -1.0, "emitterType": 0}

    def setUp(self):
        self.dir = tempdir(self)
        with open(os.path.join(self.dir, "dot.png"), "wb") as f:
            f.write(png())

    def errors(self, **extra):
        import plistlib
        d = dict(self.BASE)
        d.update(extra)
        return check_pack.check_plist(self.dir, plistlib.dumps(d))

    def test_texture_by_file_or_embedded(self):
        self.assertEqual(self.errors(textureFileName="dot.png"), [])
        data = base64.b64encode(gzip.compress(png())).decode()
        self.assertEqual(self.errors(textureFileName="absent.png", textureImageData=data), [])

    def test_texture_faults(self):
        cases = {
            "no textureImageData": dict(textureFileName="absent.png"),
            "not a compressed PNG": dict(textureFileName="absent.png", textureImageData=base64.b64encode(b"junk").decode()),
            "leaves the asset folder": dict(textureFileName="../dot.png", textureImageData=""),
            "maxParticles": dict(textureFileName="dot.png", maxParticles="many"),
        }
        for expect, extra in cases.items():
            with self.subTest(expect):
                self.assertTrue(any(expect in e for e in self.errors(**extra)))


class NamesTest(unittest.TestCase):
    """Names come from the manifest and from the literals of the game's code."""

    def test_missing_names_from_code_and_patterns(self):
        src, pack = tempdir(self), tempdir(self)
        os.makedirs(os.path.join(src, "assets"))
        os.makedirs(os.path.join(src, "Classes"))
        with open(os.path.join(src, "assets", "manifest.py"), "w") as f:
            f.write('picture("here.png", 4, 3)\nwritten("Shot.png")\n')
        with open(os.path.join(src, "Classes", "Scene.cpp"), "w") as f:
            f.write('auto a = "here.png"; auto b = "missing.mp3"; auto c = "mud%dof1.png";\n'
                    'auto d = name + ".json"; auto e = "Shot.png"; // "commented.png"\n'
                    'auto f = "stripe%d.png";\n')
        for n in ("here.png", "mud1of1.png", "mud2of1.png"):
            with open(os.path.join(pack, n), "wb") as f:
                f.write(png())
            with open(os.path.join(pack, check_pack.twin_name(n)), "wb") as f:
                f.write(png(8, 6))
        problems, _ = check_pack.run_checks(pack, src)
        self.assertEqual(sorted(p.split(":")[0] for p in problems), ["missing.mp3", "stripe%d.png"])

    def test_wrong_size_is_reported(self):
        src, pack = tempdir(self), tempdir(self)
        os.makedirs(os.path.join(src, "assets"))
        with open(os.path.join(src, "assets", "manifest.py"), "w") as f:
            f.write('picture("gate.png", 512, 768)\n')
        with open(os.path.join(pack, "gate.png"), "wb") as f:
            f.write(png(4, 3))
        with open(os.path.join(pack, "gate@2x.png"), "wb") as f:
            f.write(png(8, 6))
        problems, _ = check_pack.run_checks(pack, src)
        self.assertEqual(len(problems), 1)
        self.assertIn("wants 512x768", problems[0])


def sine_mp3(path, seconds, peak_db, shape="sine"):
    """A 1 kHz tone with its sample peak at peak_db dBFS, encoded as the pack's MP3s are."""
    wav = path + ".wav"
    subprocess.run(["sox", "-V1", "-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", str(seconds), shape, "1000",
                    "gain", "-n", str(peak_db)], check=True)
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "96", wav, path], check=True)
    os.unlink(wav)


@unittest.skipUnless(all(shutil.which(t) for t in ("ffmpeg", "sox", "lame")), "needs ffmpeg, sox and lame")
class LoudnessTest(unittest.TestCase):
    def test_levels_against_the_targets(self):
        L = check_pack._loudness_module()
        e, m = L.EFFECT_LUFS, L.MUSIC_LUFS
        cases = [  # name, loudness, true peak, problems expected
            ("tap.mp3", e, -6.0, 0),
            ("tap.mp3", e + 1.9, -6.0, 0),
            ("tap.mp3", e - 2.1, -6.0, 1),
            ("Bell.mp3", e + 2.5, -0.5, 2),
            ("Bell.mp3", e, -0.9, 1 if -0.9 > L.PEAK_DBTP else 0),
            (L.MUSIC_NAME, m, -10.0, 0),
            (L.MUSIC_NAME, e, -6.0, 1),   # the music at the effects' level is too loud
        ]
        for name, lufs, peak, want in cases:
            with self.subTest(name=name, lufs=lufs, peak=peak):
                self.assertEqual(len(L.problems(name, lufs, peak)), want)

    def test_measured_sounds_in_a_pack(self):
        L = check_pack._loudness_module()
        pack = tempdir(self)
        # A full-scale 1 kHz sine measures about 3 dB under its peak (BS.1770).
        sine_mp3(os.path.join(pack, "good.mp3"), 1.0, L.EFFECT_LUFS + 3.0)
        sine_mp3(os.path.join(pack, "quiet.mp3"), 1.0, L.EFFECT_LUFS - 3.0)
        sine_mp3(os.path.join(pack, "short.mp3"), 0.1, L.EFFECT_LUFS + 3.0)   # one padded 400 ms block
        sine_mp3(os.path.join(pack, "loud.mp3"), 1.0, -0.1, "square")
        lufs, peak = L.measure(os.path.join(pack, "good.mp3"))
        self.assertAlmostEqual(lufs, L.EFFECT_LUFS, delta=0.7)
        self.assertAlmostEqual(peak, L.EFFECT_LUFS + 3.0, delta=0.7)
        p = check_pack.Problems()
        check_pack.check_loudness(pack, ["good.mp3", "quiet.mp3", "short.mp3", "loud.mp3", "absent.mp3"], p)
        self.assertEqual(sorted(x.split(":")[0] for x in p), ["loud.mp3", "loud.mp3", "quiet.mp3", "short.mp3"])
        self.assertTrue(any("true peak" in x for x in p))

    def test_unreadable_sound_is_a_problem(self):
        pack = tempdir(self)
        with open(os.path.join(pack, "bad.mp3"), "wb") as f:
            f.write(b"not a sound at all")
        p = check_pack.Problems()
        check_pack.check_loudness(pack, ["bad.mp3"], p)
        self.assertEqual(len(p), 1)
        self.assertIn("bad.mp3", p[0])


class TwinTest(unittest.TestCase):
    """Every picture, atlas page and particle plist has its @2x twin of twice the size."""

    def write(self, name, data):
        with open(os.path.join(self.pack, name), "wb") as f:
            f.write(data)

    def setUp(self):
        import plistlib
        self.src, self.pack = tempdir(self), tempdir(self)
        os.makedirs(os.path.join(self.src, "assets"))
        with open(os.path.join(self.src, "assets", "manifest.py"), "w") as f:
            f.write('picture("gate.png", 4, 3)\nparticle("ring.plist")\n')
        self.write("gate.png", png(4, 3))
        self.write("gate@2x.png", png(8, 6))

        def plist(picture):
            d = dict(PlistTest.BASE, textureFileName="absent.png",
                     textureImageData=base64.b64encode(gzip.compress(picture)).decode())
            return plistlib.dumps(d)
        self.plist = plist
        self.write("ring.plist", plist(png(4, 4)))
        self.write("ring@2x.plist", plist(png(8, 8)))

    def problems(self):
        return check_pack.run_checks(self.pack, self.src)[0]

    def test_twins_of_twice_the_size_pass(self):
        self.assertEqual(self.problems(), [])

    def test_missing_or_wrong_twins_are_named(self):
        cases = {
            "gate@2x.png is missing": lambda: os.unlink(os.path.join(self.pack, "gate@2x.png")),
            "twice 4x3 is 8x6": lambda: self.write("gate@2x.png", png(8, 5)),
            "ring@2x.plist is missing": lambda: os.unlink(os.path.join(self.pack, "ring@2x.plist")),
            "twice 4x4 is 8x8": lambda: self.write("ring@2x.plist", self.plist(png(4, 4))),
        }
        for expect, spoil in cases.items():
            with self.subTest(expect):
                self.setUp()
                spoil()
                problems = self.problems()
                self.assertTrue(any(expect in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
