"""What the tests of the installed module share: the tool beside it, the
everyday sentences, a copy of the starter database in a temporary folder."""

import os
import shutil
import subprocess

import pytest

import quendra

Tool = os.environ["QUENDRA_CLI"]
Sentences = os.path.join(os.environ["QUENDRA_TEST_DATA"], "everyday-sentences.tsv")


def sentences():
    """(code, sentence) of every row of the everyday sentences."""
    rows = []
    with open(Sentences, encoding="utf-8") as table:
        for line in table:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            rows.append((fields[0], fields[-1]))
    return rows


def run_tool(*arguments, text=None):
    return subprocess.run([Tool, *arguments], input=text, capture_output=True, text=True, encoding="utf-8")


@pytest.fixture
def database_copy(tmp_path):
    """A copy of the installed starter database that the tests may change."""
    path = tmp_path / "quendra.xml"
    shutil.copyfile(quendra.Database.starter().path, path)
    return str(path)
