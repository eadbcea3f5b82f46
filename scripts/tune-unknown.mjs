#!/usr/bin/env node
// Chooses LikelihoodModel::UnknownMargin, the bar beyond which the likelihood
// method answers a text "und" as unlike every stored language, and prints the
// figures it is chosen by. The bar is the scorer's own measure
// (LikelihoodUnlikeness: how far a text's score under its closest language
// lies beyond what that language's own texts of its length score), read
// through scripts/unknown-figures.cpp, so that a change of the model is
// measured as it is built. Texts of stored languages of 20 characters or more:
//   - held-out snippets of the training texts (of each language's first 70 %
//     of its declaration, of its Wesnoth text and of the messages written for
//     the project, data/training, each on its own, as scripts/tune-likelihood.mjs
//     splits them, the first 70 % trains a database as the starter database
//     is trained and the rest gives snippets of about 20, 30, 50, 100, 200,
//     500 and 1,000 characters), against that database;
//   - tests/data/everyday-sentences.tsv, against the shipped starter database,
//     one by one and four of a language at a time.
// Texts it should answer "und": tests/data/unknown-language-sentences.tsv,
// against both databases (the sentences in Latin and Cyrillic letters for the
// reason "unknown", the lines in other scripts for the reason "script"). The
// spread from text to text (LikelihoodModel::TextSpread) is estimated from the
// everyday sentences; the margin is then the least that answers at most 1 %
// of each known set "und". Only the known sets choose the constants.
//
//   node scripts/tune-unknown.mjs [TEXTS]
//
// TEXTS is a folder of CODE.txt as scripts/build-starter-database.sh --texts
// writes it; without it the script makes one. QUENDRA_BUILD names the build
// folder to use (build/release by default, built already). Nothing is random.
import {execFileSync} from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import {fileURLToPath} from 'node:url'

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const build = path.resolve(process.env.QUENDRA_BUILD ?? path.join(root, 'build/release'))
const cli = path.join(build, 'bin/quendra-cli')
const lengths = [20, 30, 50, 100, 200, 500, 1000]
const mostSnippets = 40
const leastLength = 20
const mostUnknown = 0.01

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quendra-unknown-'))
let texts = process.argv.slice(2).find((argument) => !argument.startsWith('--'))
if (!texts) {
  texts = path.join(work, 'texts')
  execFileSync(path.join(root, 'scripts/build-starter-database.sh'), ['--texts', texts], {stdio: 'inherit'})
}

// The figures tool, built against the build folder's library.
const figures = path.join(work, 'unknown-figures')
const qt = execFileSync('pkg-config', ['--cflags', '--libs', 'Qt6Core']).toString().trim().split(/\s+/)
execFileSync('c++', ['-O2', '-std=c++20', '-fPIC', '-I', path.join(root, 'src'),
  '-I', path.join(build, 'src/core/generated'), path.join(root, 'scripts/unknown-figures.cpp'),
  '-L', path.join(build, 'bin'), `-Wl,-rpath,${path.join(build, 'bin')}`, '-lquendra', ...qt, '-o', figures],
{stdio: 'inherit'})

// Per text: {reason, code, unlikeness, predictions, script, score, mean,
// spread}: the last three those of the closest language, the score and its
// own texts' mean cost per prediction and the spread of one prediction's cost.
function measure(database, lines) {
  const output = execFileSync(figures, [database], {input: lines.join('\n') + '\n', maxBuffer: 1 << 28}).toString()
  const rows = output.split('\n').slice(0, -1)
  if (rows.length !== lines.length) throw new Error(`${lines.length} texts, ${rows.length} answers`)
  return rows.map((row) => {
    const [reason, code, unlikeness, predictions, script, score, mean, spread] = row.split('\t')
    return {reason, code, unlikeness: unlikeness === '' ? null : Number(unlikeness),
      predictions: Number(predictions), script, score: Number(score), mean: Number(mean), spread: Number(spread)}
  })
}

function rows(file) {
  return fs.readFileSync(path.join(root, file), 'utf8').split('\n')
    .filter((row) => row !== '' && !row.startsWith('#')).map((row) => row.split('\t'))
}
const languages = rows('data/starter-languages.tsv').map(([code, , native, czech, english, esperanto]) =>
  ({code, native, czech, english, esperanto}))

function split(paragraphs, share) {
  const total = paragraphs.reduce((sum, paragraph) => sum + [...paragraph].length, 0)
  let at = 0
  for (let seen = 0; at < paragraphs.length && seen < total * share; ++at) seen += [...paragraphs[at]].length
  return [paragraphs.slice(0, at), paragraphs.slice(at)]
}

// The game's text is learnt as the starter database learns it: only the
// n-grams it holds this many times.
const wesnothLeast = fs.readFileSync(path.join(root, 'scripts/build-starter-database.sh'), 'utf8')
  .match(/^wesnoth_least=(\d+)/m)?.[1]

function snippetsOf(paragraphs, code, into) {
  const tokens = paragraphs.join(' ').split(/\s+/).filter(Boolean)
  for (const length of lengths) {
    let made = 0
    for (let start = 0; start < tokens.length && made < mostSnippets;) {
      let text = tokens[start++]
      while (start < tokens.length && [...text].length < length) text += ' ' + tokens[start++]
      if ([...text].length < Math.max(length * 0.8, leastLength)) break
      into.push({code, length, text})
      ++made
    }
  }
}

// Each text's first 70 % of its first 70 % trains, the rest of those 70 %
// gives the snippets: the declaration's, and the game's where there is one.
const tuningDatabase = path.join(work, 'tuning.xml')
const snippets = []  // {code, length, text}
const wesnothSnippets = []
const writtenSnippets = []
for (const language of languages) {
  execFileSync(cli, ['--db', tuningDatabase, 'add', '--', language.code, language.native, language.czech,
    language.english, language.esperanto])
  for (const [suffix, into] of [['.txt', snippets], ['.wesnoth.txt', wesnothSnippets],
    ['.written.txt', writtenSnippets]]) {
    const file = path.join(texts, language.code + suffix)
    if (!fs.existsSync(file)) continue
    const paragraphs = fs.readFileSync(file, 'utf8').split('\n').filter(Boolean)
    const [evaluationTraining] = split(paragraphs, 0.7)
    const [training, tuning] = split(evaluationTraining, 0.7)
    const trainingFile = path.join(work, language.code + suffix)
    fs.writeFileSync(trainingFile, training.join('\n') + '\n')
    const least = suffix !== '.wesnoth.txt' || !wesnothLeast ? [] : ['--min-count', wesnothLeast]
    execFileSync(cli, ['--db', tuningDatabase, 'train', ...least, language.code, trainingFile])
    snippetsOf(tuning, language.code, into)
  }
}

const shipped = path.join(root, 'data/quendra-starter.xml')
const everyday = rows('tests/data/everyday-sentences.tsv').map(([code, , , text]) => ({code, text}))
  .filter(({text}) => [...text].length >= leastLength)
// Four sentences of one language in one text: longer texts unlike the
// training text, where a bar that narrows with the length would fail.
function paragraphs(items) {
  const made = []
  for (const code of [...new Set(items.map((item) => item.code))]) {
    const own = items.filter((item) => item.code === code)
    for (let i = 0; i + 4 <= own.length; i += 4)
      made.push({...own[i], text: own.slice(i, i + 4).map((item) => item.text).join(' ')})
  }
  return made
}
const everydayParagraphs = paragraphs(everyday)
const unknownRows = rows('tests/data/unknown-language-sentences.tsv').map(([code, script, text]) =>
  ({code, script, text}))
const stored = new Set(['Latn', 'Cyrl', 'Grek'])
const unknownLanguages = unknownRows.filter(({script}) => stored.has(script))
const otherScripts = unknownRows.filter(({script}) => !stored.has(script))

const sets = {
  'held-out snippets, tuning database': {known: true, items: snippets,
    figures: measure(tuningDatabase, snippets.map(({text}) => text))},
  // Measured, not held to the bound: the game's names and verse, cut
  // anywhere, learnt only where an n-gram occurs often.
  'held-out Wesnoth snippets, tuning database': {known: true, binds: false, items: wesnothSnippets,
    figures: measure(tuningDatabase, wesnothSnippets.map(({text}) => text))},
  // The messages written for the project, cut anywhere as the others.
  'held-out written snippets, tuning database': {known: true, items: writtenSnippets,
    figures: measure(tuningDatabase, writtenSnippets.map(({text}) => text))},
  'everyday sentences >= 20, shipped database': {known: true, items: everyday,
    figures: measure(shipped, everyday.map(({text}) => text))},
  'everyday paragraphs (4 sentences), shipped database': {known: true, items: everydayParagraphs,
    figures: measure(shipped, everydayParagraphs.map(({text}) => text))},
  'unknown-language paragraphs (4 sentences), shipped database': {known: false, items: paragraphs(unknownLanguages),
    figures: measure(shipped, paragraphs(unknownLanguages).map(({text}) => text))},
  'unknown-language sentences, shipped database': {known: false, items: unknownLanguages,
    figures: measure(shipped, unknownLanguages.map(({text}) => text))},
  'unknown-language sentences, tuning database': {known: false, items: unknownLanguages,
    figures: measure(tuningDatabase, unknownLanguages.map(({text}) => text))},
}

// A text is "und" at a margin when no language of its script is stored, it
// holds no letters, or its unlikeness lies beyond the margin.
const isUnd = (figure, margin) => figure.unlikeness === null || figure.unlikeness > margin
const undShare = (figures, margin) => figures.filter((figure) => isUnd(figure, margin)).length / figures.length

// The least margin with at most 1 % of each known set beyond it.
let margin = -Infinity
for (const [name, set] of Object.entries(sets)) {
  if (!set.known || set.binds === false) continue
  const values = set.figures.map((figure) => figure.unlikeness ?? Infinity).sort((a, b) => a - b)
  const allowed = Math.floor(mostUnknown * values.length)
  const least = values[values.length - 1 - allowed]
  console.log(`${name}: ${values.length} texts; ${allowed} may be beyond ${least.toFixed(3)}`)
  margin = Math.max(margin, least)
}
const chosen = Math.ceil(margin * 10) / 10
console.log(`\nleast margin ${margin.toFixed(3)}; taken as ${chosen.toFixed(1)} ` +
  '(LikelihoodModel::UnknownMargin in src/core/statistics/likelihoodscorer_p.h)\n')

const percent = (share) => (100 * share).toFixed(1) + ' %'
console.log('und per margin:')
const margins = [...new Set([chosen, margin, chosen / 2, chosen * 0.75, chosen * 1.5, chosen * 2].map((m) => +m.toFixed(2)))]
  .sort((a, b) => a - b)
console.log(['margin', ...Object.keys(sets)].join('\t'))
for (const m of margins)
  console.log([m.toFixed(2), ...Object.values(sets).map((set) => percent(undShare(set.figures, m)))].join('\t'))

console.log(`\nat ${chosen.toFixed(1)}, held-out snippets per length:`)
const held = sets['held-out snippets, tuning database']
for (const length of lengths) {
  const picked = held.figures.filter((_, i) => held.items[i].length === length)
  console.log(`  ~${length} characters: ${picked.length} snippets, ${percent(undShare(picked, chosen))} und`)
}
for (const name of ['unknown-language sentences, shipped database', 'unknown-language sentences, tuning database']) {
  const set = sets[name]
  console.log(`\nat ${chosen.toFixed(1)}, ${name}, per language (closest language when answered):`)
  for (const code of [...new Set(set.items.map(({code}) => code))]) {
    const picked = set.figures.filter((_, i) => set.items[i].code === code)
    const answers = new Map()
    for (const figure of picked)
      if (!isUnd(figure, chosen)) answers.set(figure.code, (answers.get(figure.code) ?? 0) + 1)
    console.log(`  ${code}: ${picked.length} sentences, ${percent(undShare(picked, chosen))} und` +
      (answers.size ? '; else ' + [...answers].map(([c, n]) => `${c} ${n}`).join(', ') : ''))
  }
}

// The spread from text to text beyond chance, from the everyday sentences
// alone (texts of stored languages unlike the training texts): with
// z = (score − mean) / spread of one prediction, Var z = 1 / predictions +
// TextSpread², less the mean of z.
{
  const figures = sets['everyday sentences >= 20, shipped database'].figures.filter((f) => f.unlikeness !== null)
  const zs = figures.map((f) => (f.score - f.mean) / f.spread)
  const bias = zs.reduce((a, b) => a + b, 0) / zs.length
  const excess = zs.reduce((sum, z, i) => sum + (z - bias) ** 2 - 1 / figures[i].predictions, 0) / zs.length
  console.log(`\nTextSpread from the everyday sentences: ${Math.sqrt(Math.max(excess, 0)).toFixed(3)} ` +
    '(LikelihoodModel::TextSpread; the margin is chosen after it)')
}

// Other shares of the spread from text to text (LikelihoodModel::TextSpread),
// each at its own least margin, from the same scores.
console.log('\nother TextSpread values, each at its least margin (und per set as above):')
for (const textSpread of [0, 0.05, 0.1, 0.15, 0.2, 0.3]) {
  const unlikeness = (figure) => figure.unlikeness === null ? null
    : (figure.score - figure.mean) / (figure.spread * Math.sqrt(1 / figure.predictions + textSpread * textSpread))
  let least = -Infinity
  for (const set of Object.values(sets)) {
    if (!set.known || set.binds === false) continue
    const values = set.figures.map((figure) => unlikeness(figure) ?? Infinity).sort((a, b) => a - b)
    least = Math.max(least, values[values.length - 1 - Math.floor(mostUnknown * values.length)])
  }
  const shares = Object.values(sets).map((set) =>
    percent(set.figures.filter((figure) => unlikeness(figure) === null || unlikeness(figure) > least).length /
      set.figures.length))
  console.log(`  ${textSpread.toFixed(2)}: margin ${least.toFixed(2)}\t${shares.join('\t')}`)
}

// The lines in scripts no stored language uses: "und" for the script, named,
// whatever the margin.
const scriptFigures = measure(shipped, otherScripts.map(({text}) => text))
const named = scriptFigures.filter((figure, i) => figure.reason === 'script' && figure.script === otherScripts[i].script)
console.log(`\nlines in scripts no stored language uses: ${otherScripts.length}, ` +
  `${percent(named.length / otherScripts.length)} und for their script, named as the file has it`)
for (const [i, figure] of scriptFigures.entries())
  if (!(figure.reason === 'script' && figure.script === otherScripts[i].script))
    console.log(`  ${otherScripts[i].code} ${otherScripts[i].script}: ${figure.reason || figure.code} ${figure.script}`)
fs.rmSync(work, {recursive: true, force: true})
