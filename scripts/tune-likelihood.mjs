#!/usr/bin/env node
// Chooses the constants of the likelihood method on a tuning split that the
// accuracy report never sees: of each declaration's first 70 % (the part
// scripts/evaluate-accuracy.mjs trains on), the first 70 % trains and the rest
// is cut into snippets of about 12, 25, 60 and 200 characters. It tries every
// combination of the smoothing constant, the unseen allowance and the weights
// of the 1-, 2- and 3-grams, prints the accuracy of each, then fits the
// temperature of the confidence on the constants the program uses (least log
// loss; the program takes it rounded, 5) and shows how often an answer is
// right per confidence band.
//
//   node scripts/tune-likelihood.mjs [TEXTS] [--chosen]
//
// --chosen skips the grid and measures only the program's constants.
// TEXTS is a folder of CODE.txt as scripts/build-starter-database.sh --texts
// writes it; without it the script makes one. Nothing is random.
import {execFileSync} from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import {fileURLToPath} from 'node:url'

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const lengths = [12, 25, 60, 200]
const mostSnippets = 40

let texts = process.argv.slice(2).find((argument) => !argument.startsWith('--'))
let work = null
if (!texts) {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'quendra-tuning-'))
  texts = path.join(work, 'texts')
  execFileSync(path.join(root, 'scripts/build-starter-database.sh'), ['--texts', texts], {stdio: 'inherit'})
}

// The characters that separate words, as the program's word splitting has them.
const separators = new Set(['\t', '\r', '\n', ' '])
for (const [from, to] of [[0x21, 0x2f], [0x30, 0x39], [0x3a, 0x40], [0x5b, 0x60], [0x7b, 0x7f]])
  for (let c = from; c <= to; ++c) separators.add(String.fromCharCode(c))
for (const c of [0x20ac, 0x81, 0x201a, 0x83, 0x201e, 0x2026, 0x2020, 0x2021, 0x88, 0x2030, 0x2039, 0x90, 0x2018,
  0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x98, 0x2122, 0x203a, 0xa0, 0x2c7, 0x2d8, 0xa4, 0xa6, 0xa7, 0xa8,
  0xa9, 0xab, 0xac, 0xad, 0xae, 0xb0, 0xb1, 0x2db, 0xb4, 0xb6, 0xb7, 0xb8, 0xbb, 0x2dd, 0xd7, 0xf7, 0x2d9])
  separators.add(String.fromCharCode(c))

function words(text) {
  const result = []
  let word = ''
  for (const c of text) {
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

// n-gram → count, per length (index 0 for 1-grams).
function count(text, into = [new Map(), new Map(), new Map()]) {
  for (const word of words(text)) {
    const letters = [...word]
    const padded = ['_', ...letters, '_']
    for (const letter of letters) into[0].set(letter, (into[0].get(letter) ?? 0) + 1)
    for (let n = 2; n <= 3; ++n) {
      for (let k = 0; k + n <= padded.length; ++k) {
        const gram = padded.slice(k, k + n).join('')
        into[n - 1].set(gram, (into[n - 1].get(gram) ?? 0) + 1)
      }
    }
  }
  return into
}

const languages = fs.readFileSync(path.join(root, 'data/starter-languages.tsv'), 'utf8').split('\n')
  .filter((row) => row !== '' && !row.startsWith('#')).map((row) => row.split('\t')[0])

// Splits paragraphs at share of their characters, as the accuracy report does.
function split(paragraphs, share) {
  const total = paragraphs.reduce((sum, paragraph) => sum + [...paragraph].length, 0)
  let at = 0
  for (let seen = 0; at < paragraphs.length && seen < total * share; ++at) seen += [...paragraphs[at]].length
  return [paragraphs.slice(0, at), paragraphs.slice(at)]
}

const profiles = []
const snippets = []
for (const code of languages) {
  const paragraphs = fs.readFileSync(path.join(texts, code + '.txt'), 'utf8').split('\n').filter(Boolean)
  const [evaluationTraining] = split(paragraphs, 0.7)
  const [training, tuning] = split(evaluationTraining, 0.7)
  const counts = count(training.join('\n'))
  const totals = counts.map((map) => [...map.values()].reduce((a, b) => a + b, 0))
  profiles.push({code, counts, totals, corpusSize: totals[0] + totals[1] + totals[2],
    distinct: counts.map((map) => map.size)})
  const tokens = tuning.join(' ').split(/\s+/).filter(Boolean)
  for (const length of lengths) {
    let made = 0
    for (let start = 0; start < tokens.length && made < mostSnippets;) {
      let text = tokens[start++]
      while (start < tokens.length && [...text].length < length) text += ' ' + tokens[start++]
      if ([...text].length < length * 0.8) break
      snippets.push({code: languages.indexOf(code), length, grams: count(text)})
      ++made
    }
  }
}
// Per snippet and n-gram: its count and the stored count in every language.
for (const snippet of snippets) {
  snippet.rows = snippet.grams.map((map) => [...map].map(([gram, c]) => ({c, stored: profiles.map((p, n) => 0)})))
  snippet.grams.forEach((map, order) => {
    let i = 0
    for (const [gram] of map) {
      const row = snippet.rows[order][i++]
      profiles.forEach((profile, l) => { row.stored[l] = profile.counts[order].get(gram) ?? 0 })
    }
  })
}

// Negative log-likelihood of the snippet per language.
function scores(snippet, model) {
  const {alpha, unseen, weights, pooled} = model
  const result = []
  for (let l = 0; l < profiles.length; ++l) {
    const profile = profiles[l]
    let sum = 0
    for (let order = 0; order < 3; ++order) {
      if (weights[order] === 0) continue
      const total = pooled ? profile.corpusSize : profile.totals[order]
      const logZ = Math.log(total + alpha * unseen[order])
      let part = 0
      for (const row of snippet.rows[order]) part += row.c * (Math.log(row.stored[l] + alpha) - logZ)
      sum += weights[order] * part
    }
    result.push(-sum)
  }
  return result
}

function accuracy(model) {
  const byLength = new Map(lengths.map((length) => [length, [0, 0]]))
  for (const snippet of snippets) {
    const s = scores(snippet, model)
    let best = 0
    for (let l = 1; l < s.length; ++l) if (s[l] < s[best]) best = l
    const tally = byLength.get(snippet.length)
    tally[1] += 1
    if (best === snippet.code) tally[0] += 1
  }
  const all = [...byLength.values()].reduce(([g, a], [good, n]) => [g + good, a + n], [0, 0])
  return {all: all[0] / all[1], byLength: lengths.map((length) => byLength.get(length)[0] / byLength.get(length)[1])}
}

// What the program uses, chosen from the grid below.
const chosen = {pooled: true, alpha: 0.03, unseen: [30000, 30000, 30000], weights: [1, 1, 1]}
const results = []
if (!process.argv.includes('--chosen'))
for (const pooled of [true, false])
  for (const alpha of [0.01, 0.03, 0.1, 0.3, 1])
    for (const unseenSize of [300, 3000, 30000])
      for (const weights of [[1, 1, 1], [0.5, 1, 1], [0.25, 0.5, 1], [0, 1, 1], [0, 0.5, 1], [0, 0, 1], [1, 1, 0.5]]) {
        const unseen = pooled ? [unseenSize, unseenSize, unseenSize] : [unseenSize / 30, unseenSize / 3, unseenSize]
        const model = {pooled, alpha, unseen, weights}
        const measured = accuracy(model)
        results.push({model, ...measured})
        console.log(`${pooled ? 'pooled' : 'by length'}\talpha ${alpha}\tunseen ${unseen.join('/')}\t` +
          `weights ${weights.join('/')}\t${(100 * measured.all).toFixed(2)}\t` +
          measured.byLength.map((a) => (100 * a).toFixed(1)).join('\t'))
      }
results.sort((a, b) => b.all - a.all)
if (results.length > 0) console.log('\nbest:', JSON.stringify(results[0].model), (100 * results[0].all).toFixed(2))
const best = chosen
console.log('chosen:', JSON.stringify(chosen), (100 * accuracy(chosen).all).toFixed(2))

// Temperature: the confidence of language l is softmax(-score_l / T).
function logLoss(model, temperature, length) {
  let loss = 0
  let n = 0
  for (const snippet of snippets) {
    if (length && snippet.length !== length) continue
    ++n
    const s = scores(snippet, model)
    const logits = s.map((score) => -score / temperature)
    const top = Math.max(...logits)
    const norm = Math.log(logits.reduce((sum, x) => sum + Math.exp(x - top), 0)) + top
    loss -= logits[snippet.code] - norm
  }
  return loss / n
}
let bestTemperature = 1
let bestLoss = Infinity
for (let temperature = 1; temperature <= 40; temperature *= 1.1) {
  const loss = logLoss(best, temperature)
  if (loss < bestLoss) { bestLoss = loss; bestTemperature = temperature }
}
console.log(`temperature ${bestTemperature.toFixed(3)}: log loss ${bestLoss.toFixed(4)} (at 1: ${logLoss(best, 1).toFixed(4)})`)
for (const length of lengths) {
  let t = 1, lossAt = Infinity
  for (let temperature = 1; temperature <= 40; temperature *= 1.05) {
    const loss = logLoss(best, temperature, length)
    if (loss < lossAt) { lossAt = loss; t = temperature }
  }
  console.log(`  ~${length} characters alone: temperature ${t.toFixed(3)}, log loss ${lossAt.toFixed(4)}`)
}
// Share right per confidence band at the chosen temperature.
const bands = [0, 0.5, 0.7, 0.9, 0.99, 1.0001]
const tally = bands.slice(1).map(() => [0, 0])
for (const snippet of snippets) {
  const s = scores(snippet, best)
  const logits = s.map((score) => -score / bestTemperature)
  const top = Math.max(...logits)
  const weights = logits.map((x) => Math.exp(x - top))
  const sum = weights.reduce((a, b) => a + b, 0)
  let answer = 0
  for (let l = 1; l < s.length; ++l) if (s[l] < s[answer]) answer = l
  const confidence = weights[answer] / sum
  const band = bands.findIndex((edge, i) => confidence >= edge && confidence < bands[i + 1])
  tally[band][1] += 1
  if (answer === snippet.code) tally[band][0] += 1
}
tally.forEach(([good, all], i) => console.log(`  confidence ${bands[i]}–${Math.min(bands[i + 1], 1)}: ` +
  `${all} snippets, ${all ? (100 * good / all).toFixed(1) : '–'} % right`))
if (work) fs.rmSync(work, {recursive: true, force: true})
