// What the tuning scripts share: the training texts' folder, and the words of
// a text near enough to how the program cleans and splits them.
import {execFileSync} from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'

// The folder of CODE.txt (CODE.wesnoth.txt, CODE.written.txt) named on the
// command line, or one that scripts/build-starter-database.sh --texts makes in
// a temporary folder; work is that folder (null when given), to be removed.
export function trainingTexts(root) {
  const given = process.argv.slice(2).find((argument) => !argument.startsWith('--'))
  if (given) return {texts: given, work: null}
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quendra-tuning-'))
  const texts = path.join(work, 'texts')
  execFileSync(path.join(root, 'scripts/build-starter-database.sh'), ['--texts', texts], {stdio: 'inherit'})
  return {texts, work}
}

// The characters that separate words, as the program's word splitting has them.
const separators = new Set(['\t', '\r', '\n', ' '])
for (const [from, to] of [[0x21, 0x2f], [0x30, 0x39], [0x3a, 0x40], [0x5b, 0x60], [0x7b, 0x7f]])
  for (let c = from; c <= to; ++c) separators.add(String.fromCharCode(c))
for (const c of [0x20ac, 0x81, 0x201a, 0x83, 0x201e, 0x2026, 0x2020, 0x2021, 0x88, 0x2030, 0x2039, 0x90, 0x2018,
  0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x98, 0x2122, 0x203a, 0xa0, 0x2c7, 0x2d8, 0xa4, 0xa6, 0xa7, 0xa8,
  0xa9, 0xab, 0xac, 0xad, 0xae, 0xb0, 0xb1, 0x2db, 0xb4, 0xb6, 0xb7, 0xb8, 0xbb, 0x2dd, 0xd7, 0xf7, 0x2d9])
  separators.add(String.fromCharCode(c))

// Near enough to the program's cleaning for these texts: addresses, mentions,
// tags, references, numbers and symbols are word breaks, a hashtag's # goes.
function clean(text) {
  return text.normalize('NFC')
    .replace(/<[^>]*>/g, ' ').replace(/&#?\w+;/g, ' ')
    .replace(/[a-z][a-z0-9+.-]*:\/\/[\x21-\x7e]*|www\.[\x21-\x7e]*/gi, ' ')
    .replace(/[\w.+-]+@[\w-]+(\.[\w-]+)+/g, ' ').replace(/@\w+/g, ' ').replace(/#(?=\p{L})/gu, '')
    .replace(/[\p{N}\p{S}\p{Cf}]/gu, ' ')
}

export function words(text) {
  const result = []
  let word = ''
  for (const c of clean(text)) {
    if (separators.has(c)) {
      if (word) result.push(word)
      word = ''
    } else {
      const lower = c.toLowerCase()
      word += [...lower].length === 1 ? lower : c
    }
  }
  if (word) result.push(word)
  return result
}

