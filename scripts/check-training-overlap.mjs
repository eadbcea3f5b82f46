#!/usr/bin/env node
// Checks that the texts written for training (data/training/*.txt) share no run
// of four consecutive words with the sentences that measure the program
// (tests/data/everyday-sentences.tsv, tests/data/unknown-language-sentences.tsv):
// a shared run would let the measure see its own answers. Prints each line of
// the training texts that shares one, with the run, and fails if any does.
// Words are compared in lower case, without diacritics, so a line typed
// without them is caught as well.
//
//   node scripts/check-training-overlap.mjs
import fs from 'node:fs'
import path from 'node:path'
import {fileURLToPath} from 'node:url'

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const run = 4
const wordsOf = (text) => (text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase().match(/[\p{L}']+/gu) ?? [])
  .map((word) => word.replace(/^'+|'+$/g, '')).filter(Boolean)
const runsOf = (text) => {
  const words = wordsOf(text)
  const runs = []
  for (let i = 0; i + run <= words.length; ++i) runs.push(words.slice(i, i + run).join(' '))
  return runs
}

const measured = new Set()
for (const file of ['tests/data/everyday-sentences.tsv', 'tests/data/unknown-language-sentences.tsv']) {
  for (const line of fs.readFileSync(path.join(root, file), 'utf8').split('\n')) {
    if (line.startsWith('#')) continue
    for (const field of line.split('\t')) for (const shared of runsOf(field)) measured.add(shared)
  }
}

const folder = path.join(root, 'data/training')
let found = 0
for (const name of fs.readdirSync(folder).filter((name) => name.endsWith('.txt')).sort()) {
  fs.readFileSync(path.join(folder, name), 'utf8').split('\n').forEach((line, index) => {
    const shared = runsOf(line).filter((words) => measured.has(words))
    if (shared.length === 0) return
    ++found
    console.log(`${name}:${index + 1}: "${shared.join('", "')}" in: ${line}`)
  })
}
if (found > 0) {
  console.log(`${found} lines share a run of ${run} words with the sentences that measure`)
  process.exit(1)
}
console.log(`no line of data/training shares a run of ${run} words with the sentences that measure`)
