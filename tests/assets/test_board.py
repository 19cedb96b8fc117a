"""The level board's signboards: a tap on every sign opens its vignette, at 4:3 and
16:9. Runs the game's scripts tests/game/scripts/board_signs*.farm through the built
`farm` (FARM_BINARY, or build/release/apps/farm of the source folder; skipped when
there is none) and reads their dumps: after each sign's tap the running scene is that
vignette's activity, and on the board every point of every sign lies in its own
vignette's tap area before any other's (the scene tests the areas in choice order)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True

SOURCE = os.environ.get("FARM_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPTS = os.path.join(SOURCE, "tests", "game", "scripts")

# choice order of the board: tap area, its signboard, the activity it opens
VIGNETTES = [
    ("Level_farm.png", "Level_board_Farm.png", "Farm_View"),
    ("Level_pig_mud.png", "Level_board_Pig.png", "Pig_View"),
    ("Level_henhouse.png", "Level_board_Egg.png", "Hen_View"),
    ("Level_horsefront.png", "Level_board_Horse.png", "Horse_Clining"),
    ("Boy_mud.png", "Level_board_BoyDirt.png", "Boy_Dirt"),
    ("LS_Bath_Boy.json", "Level_board_BoyBath.png", "Bath_View"),
    ("Level_cow_front.png", "Level_board_Cow.png", "Cow_Eatting"),
    ("Level_rabbitfront.png", "Level_board_Rabbit.png", "Rebbit_Eat"),
    ("Level_sheepfront.png", "Level_board_Sheep.png", "Sheep"),
]


def farm_binary():
    for path in (os.environ.get("FARM_BINARY"), os.path.join(SOURCE, "build", "release", "apps", "farm")):
        if path and os.access(path, os.X_OK):
            return path
    return None


def script_args(path):
    with open(path) as f:
        return [a for line in f if line.startswith("# args:") for a in line[len("# args:"):].split()]


def boxes(dump):
    """Board-space boxes of the named pictures in a state dump, by file name."""
    found = {}

    def walk(n):
        if n.get("file"):
            found.setdefault(n["file"], n["box"])
        for c in n.get("children", ()):
            walk(c)
    walk(dump["root"])
    return found


def first_hit(found, x, y):
    for i, (target, _, _) in enumerate(VIGNETTES):
        b = found[target]
        if b[0] <= x <= b[0] + b[2] and b[1] <= y <= b[1] + b[3]:
            return i
    return None


@unittest.skipUnless(farm_binary(), "no built farm binary")
class BoardSignsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="farm-board-")
        cls.runs = {}
        for name in ("board_signs", "board_signs_wide"):
            script = os.path.join(SCRIPTS, name + ".farm")
            out = os.path.join(cls.out, name)
            r = subprocess.run([farm_binary(), "--headless", "--script", script, "--out", out,
                                "--writable", os.path.join(out, "writable")] + script_args(script),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
            cls.runs[name] = (r.returncode, r.stdout.decode("utf-8", "replace")[-2000:], out)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def dump(self, run, name):
        with open(os.path.join(self.runs[run][2], name)) as f:
            return json.load(f)

    def test_every_sign_opens_its_activity(self):
        for run in self.runs:
            code, log, _ = self.runs[run]
            self.assertEqual(code, 0, log)
            for _, sign, scene in VIGNETTES:
                with self.subTest(run=run, sign=sign):
                    name = "sign_%s.json" % sign[len("Level_board_"):-len(".png")]
                    self.assertEqual(self.dump(run, name)["scene"], scene)

    def test_every_point_of_a_sign_is_its_vignettes(self):
        for run, board in (("board_signs", "board.json"), ("board_signs", "board_left.json"),
                           ("board_signs_wide", "board.json")):
            found = boxes(self.dump(run, board))
            for i, (_, sign, _) in enumerate(VIGNETTES):
                b = found[sign]
                with self.subTest(run=run, board=board, sign=sign):
                    self.assertAlmostEqual(b[3], 68, delta=1, msg="the signs have popped up")
                    wrong = [(round(x), round(y), first_hit(found, x, y))
                             for x in (b[0] + 1 + (b[2] - 2) * k / 8.0 for k in range(9))
                             for y in (b[1] + 1 + (b[3] - 2) * k / 8.0 for k in range(9))
                             if first_hit(found, x, y) != i]
                    self.assertEqual(wrong, [])

    def test_the_sheep_pen_shows_at_the_edge_of_a_4_3_board(self):
        d = self.dump("board_signs", "board.json")
        self.assertEqual(d["window"], [1024, 768])
        world = {}

        def walk(n):
            if n.get("file"):
                world.setdefault(n["file"], n["world"])
            for c in n.get("children", ()):
                walk(c)
        walk(d["root"])
        left = world["Level_sheepback.png"][0]
        # the pen's end and the lamb are drawn from 4 units inside the picture's left edge
        self.assertLess(left + 4, 1024 - 40, "at least 40 units of the sheep pen show at the right edge")


if __name__ == "__main__":
    unittest.main()
