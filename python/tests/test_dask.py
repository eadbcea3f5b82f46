"""examples/dask/identify_lines.py on a real local cluster of 2 worker
processes: its counts and its parts are the tool's answers, line by line."""

import collections
import glob
import json
import os
import subprocess
import sys

from conftest import run_tool, sentences

Script = os.path.join(os.environ["QUENDRA_SOURCE_DIR"], "examples", "dask", "identify_lines.py")


def test_counts_and_parts_are_the_tools(tmp_path, database_copy):
    texts = [sentence for _, sentence in sentences()]
    inputs = tmp_path / "inputs"
    inputs.mkdir()
    # Two files in a folder: one of many lines with empty ones among them,
    # one whose last line has no line break.
    (inputs / "a.txt").write_text("\n".join(texts * 12 + ["", "  "] + texts) + "\n", encoding="utf-8")
    (inputs / "b.txt").write_text("\n".join(reversed(texts)), encoding="utf-8")
    files = sorted(glob.glob(str(inputs / "*.txt")))

    expected = []
    for name in files:
        tool = run_tool("--db", database_copy, "identify", "--lines", "--method", "likelihood", name)
        assert tool.returncode == 0, tool.stderr
        expected += [line.split("\t")[0] for line in tool.stdout.splitlines()]

    out = tmp_path / "out"
    run = subprocess.run(
        [sys.executable, Script, str(inputs), "--out", str(out), "--workers", "2", "--database", database_copy,
         "--block-mb", "0.05"],
        capture_output=True, text=True, encoding="utf-8", timeout=240,
    )
    assert run.returncode == 0, run.stderr
    counts = {code: int(count) for code, count in (line.split("\t") for line in run.stdout.splitlines())}
    assert counts == dict(collections.Counter(expected))

    parts = sorted(glob.glob(str(out / "part-*.jsonl")))
    assert len(parts) > 2  # the first file is cut into several blocks
    answers = [json.loads(line) for part in parts for line in open(part, encoding="utf-8")]
    assert [answer["code"] for answer in answers] == expected
    # Each answer names the line it is for by its file and its first byte.
    first = open(files[0], "rb").read()
    for answer in answers[:50]:
        line = first[answer["offset"]:].split(b"\n", 1)[0].decode("utf-8")
        assert answer["file"] == files[0] and line == texts[answers.index(answer) % len(texts)]
