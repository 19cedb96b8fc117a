"""The pack pipeline: builds are incremental and repair what is missing, and the
two skeleton layouts it writes (older and newer) describe the same motion."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("FARM_SOURCE_DIR") or os.path.dirname(os.path.dirname(HERE))
TOOLS = os.path.join(SOURCE, "tools")
sys.path.insert(0, TOOLS)
sys.path.insert(0, HERE)
import check_pack  # noqa: E402
import skelpose  # noqa: E402
import skeletons  # noqa: E402

HAVE_TOOLS = all(shutil.which(t) for t in ("rsvg-convert", "sox", "lame"))
SOME = ["Play_gate.png", "View_Next.png", "tap.mp3", "Clean.plist"]


def build(out, *extra):
    p = subprocess.run([sys.executable, os.path.join(TOOLS, "build_pack.py"), "--out", out, "--quiet"] + list(extra),
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    m = re.search(r"(\d+) of (\d+) rebuilt", p.stdout)
    if p.returncode != 0 or not m:
        raise AssertionError("build failed:\n" + p.stdout)
    return int(m.group(1))


@unittest.skipUnless(HAVE_TOOLS, "rsvg-convert, sox and lame are needed")
class IncrementalBuildTest(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="farm-pack-test-")
        self.addCleanup(shutil.rmtree, self.out, True)

    def test_second_build_makes_nothing_and_a_lost_file_comes_back(self):
        first = build(self.out, "--only", *SOME)
        self.assertEqual(first, len(SOME) + 1)          # + the picture Clean.plist embeds
        self.assertEqual(build(self.out, "--only", *SOME), 0)
        os.unlink(os.path.join(self.out, "View_Next.png"))
        self.assertEqual(build(self.out, "--only", *SOME), 1)
        for name in SOME:
            with self.subTest(name):
                problems = check_pack.Problems()
                check_pack.check_file(self.out, name, problems, {})
                self.assertEqual(problems, [])
        self.assertEqual(build(self.out, "--force", "--only", *SOME), len(SOME) + 1)

    def test_embedded_texture_is_not_shipped_as_a_file(self):
        build(self.out, "--only", "Clean.plist")
        self.assertFalse(os.path.exists(os.path.join(self.out, "Clean_sparkle.png")))


class SkeletonLayoutTest(unittest.TestCase):
    """A description written in the older and in the newer layout must pose the
    same way at every moment: a fault in one writer shows as a difference."""

    def poses(self, name, style):
        sk = skeletons.load_description(os.path.join(SOURCE, "assets", "skeletons", name + ".py"))
        sk.style = style
        _, _, placed = sk.pack()
        return json.loads(sk.to_json(placed)), sk.atlas_text(512, 512, placed)

    def test_both_layouts_pose_alike(self):
        for name in ("LS_Hen", "Title", "Play_Button"):
            old, old_atlas = self.poses(name, "old")
            new, new_atlas = self.poses(name, "new")
            self.assertEqual(skelpose.parse_atlas(old_atlas)[0], skelpose.parse_atlas(new_atlas)[0])
            for anim in new["animations"]:
                d = skelpose.duration(new["animations"][anim])
                self.assertAlmostEqual(d, skelpose.duration(old["animations"][anim]))
                for i in range(9):
                    t = d * i / 8.0
                    with self.subTest(skeleton=name, animation=anim, t=t):
                        a, b = skelpose.pose(old, anim, t), skelpose.pose(new, anim, t)
                        self.assertEqual([x[0] for x in a], [x[0] for x in b])
                        for (_, ma, _, _, aa), (_, mb, _, _, ab) in zip(a, b):
                            for u, v in zip(ma, mb):
                                self.assertAlmostEqual(u, v, places=3)
                            self.assertAlmostEqual(aa, ab, places=3)



class DocTest(unittest.TestCase):
    def test_asset_tables_of_the_doc_match_the_manifest(self):
        import build_pack
        from packlib import load_manifest
        with open(os.path.join(SOURCE, "docs", "ASSETS.md"), encoding="utf-8") as f:
            doc = f.read()
        self.assertTrue(build_pack.doc_table(load_manifest()) in doc,
                        "docs/ASSETS.md is out of date: run tools/build_pack.py --update-doc")


if __name__ == "__main__":
    unittest.main()
