#!/usr/bin/env python3
"""Writes a world's practice scene from its level scene: data/scenes/worldN.json -> practiceN.json.

The practice scene is the level scene with the practice flags (the screen controller's Practice, the
run controller's practice), the chart's practice items ("practice": true), the practice track and
its own titles. tests/game/levels/PracticeScenesTest.cpp checks that each practice scene is still
its level scene so; run this again after a level scene changes:

    tools/practice/make_scene.py 2
"""
import json
import pathlib
import sys

DATA = pathlib.Path(__file__).resolve().parents[2] / "data"


def practice_scene(level, world):
    objects = level["objects"]
    canvas = next(o for o in objects if o.get("template") == "templates/level/canvas.json")
    run = next(o for o in objects if o.get("template") == "templates/level/run.json")
    sets = canvas.setdefault("set", {})
    sets.setdefault("", {}).setdefault("UIManager", {})["Practice"] = True
    sets["Menu/Kicker"] = {"Text": {"text": "W O R L D   %d" % world}}
    sets["Menu/Title"] = {"Text": {"text": "PRACTICE"}}
    sets["Menu/Subtitle"] = {"Text": {"text": "a checkpoint at every section"}}
    sets["Complete/Sub"] = {"Text": {"text": "practice run complete"}}
    manager = run["set"][""]["GameManager"]
    manager["practice"] = True
    manager["obstaclePrefabs"]["practice"] = True
    music = {"name": "Practice Music", "components": [{"type": "PracticeMusic", "track": "L%dB.ogg" % world}]}
    objects.insert(objects.index(canvas) + 1, music)
    return level


def main():
    for arg in sys.argv[1:]:
        world = int(arg)
        level = json.loads((DATA / "scenes" / ("world%d.json" % world)).read_text())
        out = DATA / "scenes" / ("practice%d.json" % world)
        out.write_text(json.dumps(practice_scene(level, world), indent=2, ensure_ascii=False) + "\n")
        print(out)


if __name__ == "__main__":
    main()
