#!/usr/bin/env python3
"""Identifies the language of every line of large files on a Dask cluster.

    identify_lines.py INPUT... --out FOLDER [--workers N | --scheduler tcp://HOST:8786]
                      [--database PATH] [--method likelihood|distance] [--block-mb MB] [--jobs N]

Each INPUT is a file of texts, one a line, or a folder of such files. The
files are cut into blocks of whole lines; each task reads its block, has it
identified by its worker's own quendra.Identifier and writes the answers as
JSON Lines to FOLDER/part-NNNNN.jsonl, one object per line of the input:
{"file": ..., "offset": the line's first byte in its file, "code": ...,
"confidence": ...}. The counts of the codes are then printed as
"code<TAB>count", the most frequent first.

--workers N starts a local cluster of N worker processes (one thread each);
--scheduler joins a running one, whose workers must all see the inputs, the
output folder and the database (--database; the installed starter database
when none is given) under the same paths. --jobs is how many threads each
task identifies on (quendra's identify_many releases the GIL).
"""

import argparse
import collections
import json
import os
import sys

import dask
from distributed import Client, LocalCluster, get_worker


def input_files(inputs):
    """Every file named, and every file under every folder named, in order."""
    files = []
    for name in inputs:
        if os.path.isdir(name):
            for folder, subfolders, names in os.walk(name):
                subfolders.sort()
                files.extend(os.path.join(folder, n) for n in sorted(names) if not n.startswith("."))
        elif os.path.isfile(name):
            files.append(name)
        else:
            raise SystemExit(f"identify_lines.py: there is no file or folder {name}")
    return files


def blocks(path, block_bytes):
    """(start, end) byte ranges of path, each beginning at a line's start."""
    size = os.path.getsize(path)
    ranges = []
    with open(path, "rb") as text:
        start = 0
        while start < size:
            end = start + block_bytes
            if end < size:
                text.seek(end)
                end += len(text.readline())  # up to the next line's start
            end = min(end, size)
            ranges.append((start, end))
            start = end
    return ranges


def worker_identifier(database, method):
    """The Identifier of this worker process, made once for every task it runs."""
    import quendra

    worker = get_worker()
    kept = getattr(worker, "quendra_identifiers", None)
    if kept is None:
        kept = worker.quendra_identifiers = {}
    key = (database, method)
    if key not in kept:
        kept[key] = quendra.Identifier(database, method=method, alternatives=0)
    return kept[key]


def identify_block(path, start, end, part, out, database, method, jobs):
    """Identifies the lines of one block, writes their part, returns the counts of the codes."""
    with open(path, "rb") as text:
        text.seek(start)
        data = text.read(end - start)
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()  # the block ends with a line break, not with an empty line
    offsets = []
    at = start
    for line in lines:
        offsets.append(at)
        at += len(line) + 1
    texts = [line.decode("utf-8", errors="replace") for line in lines]
    results = worker_identifier(database, method).identify_many(texts, jobs=jobs)
    counts = collections.Counter()
    # Each object written as json.dumps would write it, the file's name and
    # each code made into JSON once rather than once a line.
    head = '{"file": ' + json.dumps(path) + ', "offset": '
    codes = {}
    lines_out = []
    for offset, result in zip(offsets, results):
        counts[result.code] += 1
        code = codes.get(result.code)
        if code is None:
            code = codes[result.code] = json.dumps(result.code)
        confidence = "null" if result.confidence is None else repr(result.confidence)
        lines_out.append(f'{head}{offset}, "code": {code}, "confidence": {confidence}}}\n')
    written = os.path.join(out, f"part-{part:05d}.jsonl")
    with open(written + ".partial", "w", encoding="utf-8") as answers:
        answers.writelines(lines_out)
    os.replace(written + ".partial", written)  # a part is there whole or not at all
    return counts


def main(arguments=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("inputs", nargs="+", metavar="INPUT")
    parser.add_argument("--out", required=True, metavar="FOLDER")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--workers", type=int, default=2, metavar="N")
    where.add_argument("--scheduler", metavar="ADDRESS")
    parser.add_argument("--database", metavar="PATH")
    parser.add_argument("--method", choices=["likelihood", "distance"], default="likelihood")
    parser.add_argument("--block-mb", type=float, default=8.0, metavar="MB")
    parser.add_argument("--jobs", type=int, default=1, metavar="N")
    options = parser.parse_args(arguments)
    if options.workers < 1 or options.block_mb <= 0 or options.jobs < 0:
        parser.error("--workers and --block-mb must be above 0, --jobs at least 0")

    files = input_files(options.inputs)
    os.makedirs(options.out, exist_ok=True)
    out = os.path.abspath(options.out)
    database = os.path.abspath(options.database) if options.database else None
    block_bytes = max(1, int(options.block_mb * 1024 * 1024))
    tasks = []
    for path in files:
        for start, end in blocks(path, block_bytes):
            tasks.append(
                dask.delayed(identify_block)(
                    os.path.abspath(path), start, end, len(tasks), out, database, options.method, options.jobs
                )
            )

    if options.scheduler:
        client = Client(options.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=options.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        counts = collections.Counter()
        for part in dask.compute(*tasks):
            counts.update(part)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    for code, count in sorted(counts.items(), key=lambda item: (-item[1], item[0])):
        sys.stdout.write(f"{code}\t{count}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
