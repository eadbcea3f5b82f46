#!/usr/bin/env node
// Measures how well Quendra identifies the languages of its starter database.
// For every language of data/starter-languages.tsv it trains a temporary
// database on the first 70 % of the declaration's text (by paragraphs) and
// holds out the rest, cuts the held-out text into snippets of about 25, 60 and
// 200 characters (whole words, no snippet overlapping another), identifies all
// of them in one run of `quendra-cli identify --lines` and prints the accuracy
// per language and per length and the most frequent confusions.
//
//   node scripts/evaluate-accuracy.mjs [--write]
//
// --write also puts the tables into docs/accuracy.md, between its result markers.
// QUENDRA_CLI names the quendra-cli to use; without it the tool is built in build/release.
// Nothing is random: the same texts and program give the same tables.
import {execFileSync} from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import {fileURLToPath} from 'node:url'

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const trainingShare = 0.7
const lengths = [25, 60, 200]
const mostSnippets = 60  // per language and length
const write = process.argv.includes('--write')

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quendra-accuracy-'))
try {
  let cli = process.env.QUENDRA_CLI
  if (!cli) {
    execFileSync(path.join(root, 'scripts/build.sh'), [path.join(root, 'build/release'), '-DCMAKE_BUILD_TYPE=Release',
      '-DQUENDRA_BUILD_TESTS=OFF', '-DQUENDRA_BUILD_BENCHMARKS=OFF'], {stdio: 'inherit'})
    cli = path.join(root, 'build/release/bin/quendra-cli')
  }
  const texts = path.join(work, 'texts')
  execFileSync(path.join(root, 'scripts/build-starter-database.sh'), ['--texts', texts], {stdio: 'inherit'})

  const languages = fs.readFileSync(path.join(root, 'data/starter-languages.tsv'), 'utf8').split('\n')
    .filter((row) => row !== '' && !row.startsWith('#'))
    .map((row) => {
      const [code, declaration, native, czech, english, esperanto] = row.split('\t')
      return {code, declaration, native, czech, english, esperanto}
    })

  // Train on the first part of each text; keep the rest for the snippets.
  const database = path.join(work, 'evaluation.xml')
  const snippets = []  // {code, length, text}
  for (const language of languages) {
    const paragraphs = fs.readFileSync(path.join(texts, language.code + '.txt'), 'utf8').split('\n').filter(Boolean)
    const total = paragraphs.reduce((sum, paragraph) => sum + [...paragraph].length, 0)
    let split = 0
    for (let seen = 0; split < paragraphs.length && seen < total * trainingShare; ++split)
      seen += [...paragraphs[split]].length
    const training = path.join(work, language.code + '.training.txt')
    fs.writeFileSync(training, paragraphs.slice(0, split).join('\n') + '\n')
    execFileSync(cli, ['--db', database, 'add', '--', language.code, language.native, language.czech,
      language.english, language.esperanto])
    execFileSync(cli, ['--db', database, 'train', language.code, training])

    const words = paragraphs.slice(split).join(' ').split(/\s+/).filter(Boolean)
    for (const length of lengths) {
      let count = 0
      for (let start = 0; start < words.length && count < mostSnippets;) {
        let text = words[start++]
        while (start < words.length && [...text].length < length)
          text += ' ' + words[start++]
        if ([...text].length < length * 0.8) break  // the rest is too short to count
        snippets.push({code: language.code, length, text})
        ++count
      }
    }
  }

  const input = path.join(work, 'snippets.txt')
  fs.writeFileSync(input, snippets.map((snippet) => snippet.text).join('\n') + '\n')
  const answers = execFileSync(cli, ['--db', database, 'identify', '--lines', '--alternatives', '0', input],
    {maxBuffer: 1 << 28}).toString().split('\n')
  if (answers.length !== snippets.length + 1) throw new Error(`${snippets.length} snippets, ${answers.length - 1} answers`)

  // Tally.
  const right = new Map()  // code|length → [right, all]
  const confusions = new Map()  // "code → answer" → count
  snippets.forEach((snippet, i) => {
    const answer = answers[i].split('\t')[0]
    const key = snippet.code + '|' + snippet.length
    const tally = right.get(key) ?? [0, 0]
    tally[1] += 1
    if (answer === snippet.code) tally[0] += 1
    else confusions.set(`${snippet.code} → ${answer}`, (confusions.get(`${snippet.code} → ${answer}`) ?? 0) + 1)
    right.set(key, tally)
  })
  const percent = ([good, all]) => all === 0 ? '–' : (100 * good / all).toFixed(1)
  const sum = (tallies) => tallies.reduce(([g, a], [good, all]) => [g + good, a + all], [0, 0])

  const lines = []
  lines.push(`Trained on the first ${trainingShare * 100} % of each declaration, tested on snippets of the rest; ` +
    `${languages.length} languages, ${snippets.length} snippets. Accuracy in per cent (snippets identified correctly).`)
  lines.push('')
  lines.push('| Language | Code | ' + lengths.map((length) => `~${length} characters`).join(' | ') + ' |')
  lines.push('|---|---|' + lengths.map(() => '---:').join('|') + '|')
  for (const language of languages) {
    const cells = lengths.map((length) => {
      const tally = right.get(language.code + '|' + length) ?? [0, 0]
      return `${percent(tally)} (${tally[1]})`
    })
    lines.push(`| ${language.english} | ${language.code} | ${cells.join(' | ')} |`)
  }
  const overall = lengths.map((length) =>
    percent(sum(languages.map((language) => right.get(language.code + '|' + length) ?? [0, 0]))))
  lines.push(`| **All languages** | | ${overall.map((cell) => `**${cell}**`).join(' | ')} |`)
  lines.push('')
  lines.push('The number in brackets is the number of snippets.')
  lines.push('')
  lines.push('Most frequent confusions (language of the snippet → language answered), all lengths together:')
  lines.push('')
  lines.push('| Confusion | Snippets |')
  lines.push('|---|---:|')
  for (const [pair, count] of [...confusions].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0])).slice(0, 15))
    lines.push(`| ${pair} | ${count} |`)
  const table = lines.join('\n')
  console.log(table)

  if (write) {
    const document = path.join(root, 'docs/accuracy.md')
    const begin = '<!-- results: written by scripts/evaluate-accuracy.mjs --write -->'
    const end = '<!-- end of results -->'
    const old = fs.readFileSync(document, 'utf8')
    const from = old.indexOf(begin)
    const to = old.indexOf(end)
    if (from < 0 || to < from) throw new Error(`${document} lacks the result markers`)
    fs.writeFileSync(document, old.slice(0, from + begin.length) + '\n' + table + '\n' + old.slice(to))
    console.error(`Wrote the tables into ${document}`)
  }
} finally {
  fs.rmSync(work, {recursive: true, force: true})
}
