#!/usr/bin/env python3
"""Puts the practice items into a world's chart: `checkpoint` on the first step of every section of
its track's section map (tools/synth/pieces/LNB.json; a section that starts before the chart's first
step gets it on that step) and `glitch` beside it on every drop. Items already there stay; running
it twice changes nothing.

    tools/practice/mark_sections.py 2
"""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
STEP = re.compile(r"^(\s*)(\d+\.\d+)(\s+)(.*?)(\s*#.*)?$")


def mark(world):
    chart_path = ROOT / "data" / "levels" / ("world%d.chart" % world)
    piece = json.loads((ROOT / "tools" / "synth" / "pieces" / ("L%dB.json" % world)).read_text())
    lines = chart_path.read_text().split("\n")
    steps = [i for i, l in enumerate(lines) if STEP.match(l) and not l.lstrip().startswith("@")]
    labels = {STEP.match(lines[i]).group(2): i for i in steps}
    for section in piece["sections"]:
        label = "%d.1" % section["bar"]
        i = labels.get(label, steps[0])
        m = STEP.match(lines[i])
        items = [] if m.group(4).strip() in ("", ".") else [x.strip() for x in m.group(4).split(",")]
        words = [x.split()[0] for x in items]
        wanted = ["checkpoint"] + (["glitch"] if section.get("name") == "drop" else [])
        for w in wanted:
            if w not in words:
                items.append(w)
        lines[i] = m.group(1) + m.group(2) + m.group(3) + ", ".join(items) + (m.group(5) or "")
    chart_path.write_text("\n".join(lines))
    print(chart_path)


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        mark(int(arg))
