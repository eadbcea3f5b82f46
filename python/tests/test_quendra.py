"""The installed Python module: answers as the tool gives them, the reasons
of 'und', the errors, and training under the database's lock."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

import quendra
from conftest import run_tool, sentences

Greeting = "Dobrý den, jak se máte?"


@pytest.mark.parametrize("method", ["likelihood", "distance"])
def test_answers_are_the_tools(database_copy, method):
    texts = [sentence for _, sentence in sentences()]
    tool = run_tool("--db", database_copy, "identify", "--lines", "--method", method, text="\n".join(texts) + "\n")
    assert tool.returncode == 0, tool.stderr
    expected = [line.split("\t")[0] for line in tool.stdout.splitlines()]
    identifier = quendra.Identifier(pathlib.Path(database_copy), method=method)
    assert identifier.method == method
    one_by_one = [identifier.identify(text) for text in texts]
    assert [result.code for result in one_by_one] == expected
    for jobs in (1, 4):
        many = identifier.identify_many(texts, jobs=jobs)
        assert [(r.code, r.confidence, r.alternatives) for r in many] == [
            (r.code, r.confidence, r.alternatives) for r in one_by_one
        ]


def test_result_of_the_starter_database():
    result = quendra.Identifier().identify(Greeting)
    assert result.code == "czc" and result.reason is None
    assert 0 < result.confidence <= 1
    assert len(result.alternatives) == 3
    scores = [result.score] + [score for _, score in result.alternatives]
    assert scores == sorted(scores)
    assert "czc" not in [code for code, _ in result.alternatives]
    distance = quendra.Identifier(method="distance", alternatives=-1).identify(Greeting)
    assert distance.confidence is None
    # Every other language written in Latin letters: all but the six in
    # Cyrillic letters and the one in Greek.
    assert len(distance.alternatives) == len(quendra.Identifier().languages()) - 1 - 7


@pytest.mark.parametrize(
    "database, text, options, reason",
    [
        ("empty", Greeting, {}, "no-languages"),
        ("starter", "", {}, "no-letters"),
        ("starter", "12 345 — 678!", {}, "no-letters"),
        ("starter", Greeting, {"min_confidence": 1.0}, "low-confidence"),
        ("starter", "\U0001F600\U0001F44D", {}, "no-letters"),
        ("starter", "今天天气很好，我们去公园散步吧。", {}, "script"),
        ("starter", "Jọ̀wọ́ sọ̀rọ̀ díẹ̀díẹ̀, mi ò gbọ́ ọ.", {}, "unknown"),
    ],
)
def test_reasons_of_und(tmp_path, database, text, options, reason):
    if database == "empty":
        path = tmp_path / "empty.xml"
        path.write_text('<?xml version="1.0"?>\n<Languages/>\n', encoding="utf-8")
        database = str(path)
    else:
        database = None
    result = quendra.Identifier(database, **options).identify(text)
    assert (result.code, result.reason) == ("und", reason)
    assert result.script == ("Hani" if reason == "script" else None)


def test_the_script_no_language_uses_is_named_in_many():
    texts = [Greeting, "שלום, מה שלומך היום?", ""]
    results = quendra.Identifier().identify_many(texts, jobs=2)
    assert [(r.reason, r.script) for r in results] == [(None, None), ("script", "Hebr"), ("no-letters", None)]
    assert "script='Hebr'" in repr(results[1])


def test_errors_carry_the_programs_messages(tmp_path, database_copy):
    damaged = tmp_path / "damaged.xml"
    damaged.write_bytes(b"<Languages><Language Code='eng'>")
    cases = [
        (lambda: quendra.Identifier(str(tmp_path / "none.xml")), "there is no database"),
        (lambda: quendra.Database(str(damaged)), "is damaged"),
        (lambda: quendra.Identifier(method="bayes"), 'unknown method "bayes"'),
        (lambda: quendra.Identifier(method="distance", min_confidence=0.5), "needs the likelihood method"),
        (lambda: quendra.Database(database_copy).train("xyz", "text"), 'no language with the code "xyz"'),
        (lambda: quendra.Database.starter().save(), "is only read"),
    ]
    for call, message in cases:
        with pytest.raises(quendra.Error, match=message):
            call()
    assert issubclass(quendra.Error, RuntimeError)


def test_training_holds_the_lock_until_the_save(database_copy):
    database = quendra.Database(database_copy)
    identifier = quendra.Identifier(database)
    before = identifier.identify(Greeting)
    database.train("czc", "Dobrý den, jak se máte? Mám se dobře, děkuji. " * 20)
    assert os.path.exists(database_copy + ".lock")
    # Another writer, a run of the tool, waits for the lock and gives up.
    other = run_tool("--db", database_copy, "train", "--wait", "0", "eng", text="some text")
    assert other.returncode == 1 and "nothing was changed" in other.stderr, other.stderr
    # The identifier reads the trained language again.
    after = identifier.identify(Greeting)
    assert after.code == "czc" and after.score < before.score
    database.save()
    assert not os.path.exists(database_copy + ".lock")
    assert quendra.Identifier(database_copy).identify(Greeting).score == after.score
    # The tool may write now.
    assert run_tool("--db", database_copy, "train", "--wait", "0", "eng", text="some text").returncode == 0


def test_training_keeps_what_another_writer_saved(database_copy):
    database = quendra.Database(database_copy)
    assert run_tool("--db", database_copy, "train", "eng", text="Written meanwhile by the tool.").returncode == 0
    saved_by_tool = quendra.Identifier(database_copy).identify("Written meanwhile by the tool.").score
    database.train("czc", "Dobrý den.")
    database.save()
    assert quendra.Identifier(database_copy).identify("Written meanwhile by the tool.").score == saved_by_tool


def test_documented_examples():
    """The one line of the README and the example of docs/library.md, as written."""
    line = "import quendra; print(quendra.Identifier().identify(\"Dobrý den, jak se máte?\").code)"
    assert subprocess.run([sys.executable, "-c", line], capture_output=True, text=True).stdout == "czc\n"
    with open(os.path.join(os.environ["QUENDRA_SOURCE_DIR"], "docs", "library.md"), encoding="utf-8") as page:
        example = re.search(r"^```python\n(.*?)^```$", page.read(), re.MULTILINE | re.DOTALL).group(1)
    shown = subprocess.run([sys.executable, "-c", example], capture_output=True, text=True)
    assert shown.returncode == 0, shown.stderr
    assert shown.stdout.splitlines()[0].startswith("czc ")


@pytest.mark.parametrize("method", ["likelihood", "distance"])
def test_segments_are_the_tools(database_copy, method):
    text = ("Dobrý den, jak se máte? Mám se dobře, děkuji za optání. "
            "The weather has been lovely all week, and we went walking every day. "
            "¿Dónde está la estación de tren más cercana?")
    tool = run_tool("--db", database_copy, "identify", "--segments", "--method", method, text=text)
    assert tool.returncode == 0, tool.stderr
    expected = [tuple(line.split("\t")[:3]) for line in tool.stdout.splitlines()]
    segments = quendra.Identifier(database_copy, method=method).segments(text)
    assert [(str(s.start), str(s.end), s.code) for s in segments] == expected
    assert len(segments) > 1 and segments[-1].end == len(text)
    assert all((s.confidence is None) == (method == "distance") for s in segments)


def test_raw_counts_the_text_as_it_stands(tmp_path, database_copy):
    noisy = "Guten Tag, bis morgen: https://www.example.com/kontakt info@example.com"
    cleaned = quendra.Identifier(alternatives=-1)
    raw = quendra.Identifier(alternatives=-1, raw=True)
    assert cleaned.identify(noisy).alternatives == cleaned.identify("Guten Tag, bis morgen:").alternatives
    assert raw.identify(noisy).alternatives != cleaned.identify(noisy).alternatives

    def scores_after(text, raw):
        path = tmp_path / ("raw.xml" if raw else "cleaned.xml")
        path.write_bytes(pathlib.Path(database_copy).read_bytes())
        database = quendra.Database(path)
        database.train("czc", text, raw=raw)
        result = quendra.Identifier(database, alternatives=-1).identify("Dobrý den")
        return [(result.code, result.score)] + result.alternatives

    without_noise = scores_after("Dobrý den", raw=False)
    assert scores_after("Dobrý den https://example.com 42", raw=False) == without_noise
    assert scores_after("Dobrý den https://example.com 42", raw=True) != without_noise
