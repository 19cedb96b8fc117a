"""What a play-test found, checked through the game's own scripts: they run through
the built `farm` (FARM_BINARY, or build/release/apps/farm of the source folder;
skipped when there is none) and their dumps are read.

- The level board's signboards (board_signs*.farm): after each sign's tap the running
  scene is that vignette's activity, and on the board every point of every sign lies
  in its own vignette's tap area before any other's (the scene tests the areas in
  choice order); at 4:3 part of the sheep pen shows at the right edge.
- Farm planting (farm_planting.farm): no seed is left lying on the field after the
  harvest.
- The muddy boy's yard (mud_yard*.farm): no puddle on the window starts under the
  progress bar (but the first, whose place at x -70 straddles the window's left edge).
- A leaf of the horse taken near its edge (small_fingers.farm) goes into the bin.
- Touch targets: every picture a child taps or drags is at least 100 units on its
  smaller side, or held smaller by its layout for a reason docs/ASSETS.md gives."""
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


def run_script(name, out_root):
    script = os.path.join(SCRIPTS, name + ".farm")
    out = os.path.join(out_root, name)
    r = subprocess.run([farm_binary(), "--headless", "--script", script, "--out", out,
                        "--writable", os.path.join(out, "writable")] + script_args(script),
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    return r.returncode, r.stdout.decode("utf-8", "replace")[-2000:], out


def nodes(dump, file):
    found = []

    def walk(n):
        if n.get("file") == file:
            found.append(n)
        for c in n.get("children", ()):
            walk(c)
    walk(dump["root"])
    return found


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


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
        cls.runs = {name: run_script(name, cls.out) for name in ("board_signs", "board_signs_wide")}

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


@unittest.skipUnless(farm_binary(), "no built farm binary")
class ActivitiesTest(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="farm-play-")
        self.addCleanup(shutil.rmtree, self.out, True)

    def dump(self, name, file):
        code, log, out = run_script(name, self.out)
        self.assertEqual(code, 0, log)
        with open(os.path.join(out, file)) as f:
            return json.load(f)

    def test_no_seed_is_left_on_the_field_after_the_harvest(self):
        d = self.dump("farm_planting", "harvested.json")
        seeds = [n for n in nodes(d, "farmseed.png") if n["z"] >= 0]   # the probe lies behind the background
        self.assertEqual(len(seeds), 12)
        self.assertEqual([(n["x"], n["y"]) for n in seeds if n["visible"]], [])

    def test_the_puddles_start_clear_of_the_progress_bar(self):
        for name in ("mud_yard", "mud_yard_wide"):
            d = self.dump(name, "yard.json")
            bar = nodes(d, "Cow_progressbar1.png")[0]["world"]
            puddles = [n for f in ("mud1of1.png", "mud2of1.png") for n in nodes(d, f)]
            self.assertEqual(len(puddles), 10)
            for p in puddles:
                w = p["world"]
                if p["box"][0] < -100:      # the first puddle, at x -70, straddles the left edge
                    continue
                with self.subTest(name=name, puddle=w):
                    self.assertFalse(overlap(w, bar), "bar %s over puddle %s" % (bar, w))

    def test_a_leaf_is_taken_near_its_edge(self):
        d = self.dump("small_fingers", "leaf.json")
        leaves = nodes(d, "Horse_lefdirt1.png")
        self.assertEqual(len(leaves), 8)
        self.assertEqual(sum(1 for n in leaves if n["tag"] == 1), 1, "the leaf taken 45 units from its middle is binned")


# Pictures a child taps or drags and the smallest side each may have: 100 unless the
# layout holds it smaller (the reasons are in the touch-target table of docs/ASSETS.md).
TARGETS = {
    "Level_farm.png": 100, "Level_pig_mud.png": 100, "Level_henhouse.png": 100, "Level_horsefront.png": 100,
    "Boy_mud.png": 100, "Level_cow_front.png": 100, "Level_sheepfront.png": 100, "Level_rabbitfront.png": 98,
    "Home.png": 90, "more.png": 90, "Setting.png": 84, "View_Next.png": 100, "msplaybtn.png": 100,
    "msmusicoff.png": 100, "Horse_lefdirt1.png": 80, "horsebrush.png": 100, "horsecomb.png": 100,
    "horsespong.png": 80, "Bath_Toy_1.png": 100, "Bath_Toy_2.png": 100, "bathwatercolor1.png": 100,
    "bathwatercolor2.png": 100, "bathwatercolor3.png": 100, "bathsponge.png": 100, "flowerbowlback.png": 90,
    "bathshawer.png": 100, "rbtcarrot.png": 100, "sheephair.png": 100, "trimmer.png": 100, "eggloading.png": 76,
    "farmloadingcorn.png": 88, "sheeploadingbag.png": 100, "loadingmilk.png": 88, "pigbrush.png": 100,
    "pigsoap.png": 96, "Eat_Food_1.png": 100, "Eat_Food_2.png": 100, "Eat_Food_3.png": 100,
    "Milk_Cow_Part.png": 100, "Frm_next.png": 100, "farmseedbag.png": 100, "farmwatercan.png": 100,
    "henfooduse.png": 80, "eggbasketfront.png": 100,
}


class TargetsTest(unittest.TestCase):
    def test_every_target_is_big_enough(self):
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import check_pack
        sizes = {name: info["size"] for kind, name, info in check_pack.load_manifest(SOURCE)
                 if kind == "picture" and info.get("size")}
        for name, least in TARGETS.items():
            with self.subTest(name=name):
                self.assertIn(name, sizes)
                self.assertGreaterEqual(min(sizes[name]), least)
        for name in ("Level_board_Farm.png", "Cow_progressbar1.png"):
            self.assertNotIn(name, TARGETS)   # signboards and the bar are no targets of their own


if __name__ == "__main__":
    unittest.main()
