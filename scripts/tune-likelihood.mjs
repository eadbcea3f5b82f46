#!/usr/bin/env node
// Chooses the constants of the likelihood method on a tuning split that the
// accuracy report never sees: of each training text's first 70 % (the part
// scripts/evaluate-accuracy.mjs trains on), the first 70 % trains and the rest
// is cut into snippets of about 12, 25 and 60 characters. The training texts
// are the declarations (CODE.txt) and, where the folder has them, the game
// translations (CODE.wesnoth.txt) and the messages written for the project
// (CODE.written.txt), each split on its own; the game's text adds new n-grams
// only as often as the starter database lets it.
//
// The model predicts every letter of "_" + word + "_" after the first mark from
// the two before it: p(c | a b) mixed with p(c | b), that with p(c), that with
// an even share of UnseenLetters letters. Two ways of mixing are tried:
// Kneser and Ney's ('mkn': each count less a discount for a count of 1, 2, and
// 3 or more, the lower levels over continuation counts, a context handing down
// what its discounts took) and Witten and Bell's ('wb': λ(x) = C(x) / (C(x) +
// Spread D(x)) over plain counts, D(x) the different letters seen after x).
// The script tries a grid of each with two floors and prints the accuracy.
//
// Then the confidence: softmax of the log-likelihoods over a temperature,
// fitted (least log loss) on an out-of-domain set, the odd lines of
// tests/data/everyday-sentences.tsv, with every language trained on its whole
// texts as the shipped database is; the even lines are only measured (share
// right, expected calibration error), never fitted.
//
//   node scripts/tune-likelihood.mjs [TEXTS] [--chosen]
//
// --chosen skips the grid and measures only the program's constants.
// TEXTS is a folder of CODE.txt (and CODE.wesnoth.txt) as
// scripts/build-starter-database.sh --texts writes it; without it the script
// makes one. Nothing is random.
import fs from 'node:fs'
import path from 'node:path'
import {fileURLToPath} from 'node:url'

import {trainingTexts, words} from './tuningtext.mjs'

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const lengths = [12, 25, 60]
const mostSnippets = 30

const {texts, work} = trainingTexts(root)

// The stored counts of a text, as training keeps them: n-gram → count.
function count(text, into = new Map()) {
  const add = (gram) => into.set(gram, (into.get(gram) ?? 0) + 1)
  for (const word of words(text)) {
    const letters = [...word]
    const padded = ['_', ...letters, '_']
    for (const letter of letters) add(letter)
    for (let n = 2; n <= 3; ++n)
      for (let k = 0; k + n <= padded.length; ++k) add(padded.slice(k, k + n).join(''))
  }
  return into
}

// What the model reads of a language's counts besides them, per context (a
// letter, "_" or a 2-gram not ending in "_"): how often it is followed, by how
// many different letters, and how many of those once and twice; for the continuation counts of Kneser and Ney,
// per 2-gram bc the number of different letters a before it (abc stored), per
// letter c the number before it (bc stored), and those summed per context.
function profileOf(counts) {
  const after = new Map()  // context → [occurrences, different followers]
  const before = new Map()  // bc or c → different letters before it
  const beforeAfter = new Map()  // context → [Σ different letters before, different followers]
  const note = (map, key, amount) => {
    const held = map.get(key) ?? [0, 0, 0, 0]
    held[0] += amount
    held[1] += 1
    if (amount === 1) held[2] += 1
    if (amount === 2) held[3] += 1
    map.set(key, held)
  }
  let predicted = 0
  let distinct = 1
  for (const [gram, c] of counts) {
    const letters = [...gram]
    if (letters.length === 1) { predicted += c; ++distinct; continue }
    if (letters.length === 2 && letters[1] === '_') predicted += c
    note(after, letters.slice(0, -1).join(''), c)
    const tail = letters.slice(1).join('')
    before.set(tail, (before.get(tail) ?? 0) + 1)
  }
  for (const [tail, n] of before) {
    const letters = [...tail]
    note(beforeAfter, letters.length === 2 ? letters[0] : '', n)
  }
  return {counts, after, before, beforeAfter, predicted, distinct}
}

// The letters predicted in a text: [a b c] with a null for the first letter
// of a word (the context is "_" alone).
function predictions(text) {
  const result = new Map()
  for (const word of words(text)) {
    const padded = ['_', ...word, '_']
    for (let k = 1; k < padded.length; ++k) {
      const key = (k === 1 ? '' : padded[k - 2]) + '\u0001' + padded[k - 1] + '\u0001' + padded[k]
      result.set(key, (result.get(key) ?? 0) + 1)
    }
  }
  return [...result].map(([key, c]) => {
    const [a, b, x] = key.split('\u0001')
    return {a: a || null, b, c: x, count: c}
  })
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

function snippetsOf(paragraphs, code, into) {
  const tokens = paragraphs.join(' ').split(/\s+/).filter(Boolean)
  for (const length of lengths) {
    let made = 0
    for (let start = 0; start < tokens.length && made < mostSnippets;) {
      let text = tokens[start++]
      while (start < tokens.length && [...text].length < length) text += ' ' + tokens[start++]
      if ([...text].length < length * 0.8) break
      into.push({code, length, text})
      ++made
    }
  }
}

const sources = (code) => ['.txt', '.wesnoth.txt', '.written.txt']
  .map((ending) => ({ending, file: path.join(texts, code + ending)}))
  .filter(({file}) => fs.existsSync(file))
  .map(({ending, file}) => ({ending, paragraphs: fs.readFileSync(file, 'utf8').split('\n').filter(Boolean)}))

// The game's text adds a new n-gram only when it holds it this often, as the
// starter database learns it (train --min-count).
const leastNew = Number(/^wesnoth_least=(\d+)/m.exec(
  fs.readFileSync(path.join(root, 'scripts/build-starter-database.sh'), 'utf8'))?.[1] ?? 1)
function learn(into, counts, least) {
  for (const [gram, c] of counts)
    if (into.has(gram) || c >= least) into.set(gram, (into.get(gram) ?? 0) + c)
}

const tuningProfiles = []
const wholeProfiles = []
const snippets = []
for (const code of languages) {
  const training = new Map()
  const whole = new Map()
  sources(code).forEach(({ending, paragraphs}) => {
    const [evaluationTraining] = split(paragraphs, 0.7)
    const [trainingPart, tuning] = split(evaluationTraining, 0.7)
    const least = ending === '.wesnoth.txt' ? leastNew : 1
    learn(training, count(trainingPart.join('\n')), least)
    learn(whole, count(paragraphs.join('\n')), least)
    snippetsOf(tuning, languages.indexOf(code), snippets)
  })
  tuningProfiles.push(profileOf(training))
  wholeProfiles.push(profileOf(whole))
}

// Per snippet its predictions, and per language and prediction the counts the
// model reads at each of its three levels (count, context's occurrences,
// context's different followers, those of them once and twice; the top level
// of a word's first letter is p(c | _), which has no middle level), laid out
// language by language.
const Fields = 16
function lookUp(set, profiles, kind) {
  const items = set.map((snippet) => predictions(snippet.text))
  const events = items.reduce((sum, list) => sum + list.length, 0)
  const tables = profiles.map((profile) => {
    const table = new Float64Array(events * Fields)
    let at = 0
    const put = (...values) => { for (const value of values) table[at++] = value }
    const level = (map, key) => map.get(key) ?? [0, 0, 0, 0]
    for (const list of items) {
      for (const {a, b, c, count: n} of list) {
        if (a === null) {
          put(profile.counts.get(b + c) ?? 0, ...level(profile.after, b), 0, 0, 0, 0, 0)
        } else {
          put(profile.counts.get(a + b + c) ?? 0, ...level(profile.after, a + b))
          if (kind !== 'wb')
            put(profile.before.get(b + c) ?? 0, ...level(profile.beforeAfter, b))
          else
            put(profile.counts.get(b + c) ?? 0, ...level(profile.after, b))
        }
        if (kind !== 'wb')
          put(profile.before.get(c) ?? 0, ...level(profile.beforeAfter, ''))
        else
          put(c === '_' ? level(profile.after, '_')[0] : profile.counts.get(c) ?? 0, profile.predicted, profile.distinct, 0, 0)
        put(n)
      }
    }
    return table
  })
  return {set, sizes: items.map((list) => list.length), tables}
}

// One level of the model: its own share mixed with the level below, by
// Witten and Bell's weight (param: the spread) or Kneser and Ney's discounts
// (param: those of a count of 1, 2, and 3 or more; n1 and n2 the context's
// followers with a count of 1 and of 2).
function mixed(kind, param, count, context, followers, lower, n1 = 0, n2 = 0) {
  if (context <= 0) return lower
  if (kind === 'mkn') {
    const [d1, d2, d3] = param
    const d = count === 0 ? 0 : count === 1 ? d1 : count === 2 ? d2 : d3
    const backOff = Math.min((d1 * n1 + d2 * n2 + d3 * (followers - n1 - n2)) / context, 1)
    return Math.min(Math.max(count - d, 0) / context, 1) + backOff * lower
  }
  const weight = context / (context + param * followers)
  return weight * Math.min(count / context, 1) + (1 - weight) * lower
}

// Log-likelihood of every snippet under every language: [snippet][language].
function logLikelihoods(looked, profiles, model) {
  const {kind, params, unseen} = model
  const result = looked.set.map(() => new Float64Array(profiles.length))
  profiles.forEach((profile, l) => {
    const table = looked.tables[l]
    let at = 0
    looked.sizes.forEach((size, s) => {
      let sum = 0
      for (let e = 0; e < size; ++e, at += Fields) {
        const p1 = mixed(kind, params[0], table[at + 10], table[at + 11], table[at + 12], 1 / unseen, table[at + 13], table[at + 14])
        const p2 = mixed(kind, params[1], table[at + 5], table[at + 6], table[at + 7], p1, table[at + 8], table[at + 9])
        const p3 = mixed(kind, params[2], table[at], table[at + 1], table[at + 2], p2, table[at + 3], table[at + 4])
        sum += table[at + 15] * Math.log(p3)
      }
      result[s][l] = sum
    })
  })
  return result
}

const argmax = (row) => row.reduce((best, x, i) => (x > row[best] ? i : best), 0)

function accuracy(looked, profiles, model) {
  const scores = logLikelihoods(looked, profiles, model)
  const byLength = new Map(lengths.map((length) => [length, [0, 0]]))
  looked.set.forEach((snippet, s) => {
    const tally = byLength.get(snippet.length)
    tally[1] += 1
    if (argmax(scores[s]) === snippet.code) tally[0] += 1
  })
  const all = [...byLength.values()].reduce(([g, a], [good, n]) => [g + good, a + n], [0, 0])
  return {all: all[0] / all[1], byLength: lengths.map((length) => byLength.get(length)[0] / byLength.get(length)[1])}
}

console.log(`${snippets.length} tuning snippets`)

// What the program uses, chosen from the grid below.
const chosen = {kind: 'mkn', params: [[0.5, 0.5, 0.5], [0.5, 0.8, 1.0], [0.5, 1.0, 1.5]], unseen: 300}
const results = []
const same = (...discounts) => discounts.map((d) => [d, d, d])
const grids = {
  wb: [[1, 2], [0.5, 1, 2], [0.5, 1, 2]],
  mkn: [[...same(0.5, 0.75)], [...same(0.5), [0.5, 0.8, 1.0], [0.6, 1.0, 1.3]],
    [...same(0.5), [0.5, 0.8, 1.0], [0.6, 1.0, 1.3], [0.7, 1.1, 1.5], [0.5, 1.0, 1.5]]],
}
let measuredChosen = null
for (const kind of ['wb', 'mkn']) {
  const tuning = lookUp(snippets, tuningProfiles, kind)
  if (kind === chosen.kind) measuredChosen = accuracy(tuning, tuningProfiles, chosen)
  if (process.argv.includes('--chosen')) continue
  for (const p1 of grids[kind][0])
    for (const p2 of grids[kind][1])
      for (const p3 of grids[kind][2])
        for (const unseen of [300, 3000]) {
          const model = {kind, params: [p1, p2, p3], unseen}
          const name = model.params.map((p) => [p].flat().join(',')).join(' / ')
          const measured = accuracy(tuning, tuningProfiles, model)
          results.push({model, ...measured})
          console.log(`${kind} ${name}\tunseen ${unseen}\t${(100 * measured.all).toFixed(2)}\t` +
            measured.byLength.map((a) => (100 * a).toFixed(1)).join('\t'))
        }
}
if (results.length > 0) {
  results.sort((a, b) => b.all - a.all)
  console.log('\nbest:', JSON.stringify(results[0].model), (100 * results[0].all).toFixed(2))
}
console.log('chosen:', JSON.stringify(chosen), (100 * measuredChosen.all).toFixed(2),
  measuredChosen.byLength.map((a) => (100 * a).toFixed(1)).join(' '))

// The confidence: softmax(log-likelihood / temperature) over the languages,
// the temperature Temperature × (predictions / 25)^Growth for a text of that
// many predicted letters. Fitted on the odd lines of the everyday sentences
// (the first, third, ...), measured on the even ones.
const everyday = fs.readFileSync(path.join(root, 'tests/data/everyday-sentences.tsv'), 'utf8').split('\n')
  .filter((row) => row !== '' && !row.startsWith('#')).map((row) => row.split('\t'))
const halves = [0, 1].map((parity) => everyday.filter((_, i) => i % 2 === parity)
  .filter(([code]) => languages.includes(code))
  .map(([code, , , text]) => ({code: languages.indexOf(code), text,
    predictions: predictions(text).reduce((sum, event) => sum + event.count, 0)})))
const [fitted, measured] = halves.map((half) => {
  const looked = lookUp(half, wholeProfiles, chosen.kind)
  return {half, looked, scores: logLikelihoods(looked, wholeProfiles, chosen)}
})

const temperatureOf = ({temperature, growth}, predicted) => temperature * Math.pow(Math.max(predicted, 1) / 25, growth)
function confidenceOf(row, temperature) {
  const best = argmax(row)
  let sum = 0
  for (const x of row) sum += Math.exp((x - row[best]) / temperature)
  return {best, confidence: 1 / sum, logNorm: Math.log(sum)}
}
function logLoss({half, scores}, calibration) {
  let loss = 0
  half.forEach((item, s) => {
    const t = temperatureOf(calibration, item.predictions)
    const {best, logNorm} = confidenceOf(scores[s], t)
    loss -= (scores[s][item.code] - scores[s][best]) / t - logNorm
  })
  return loss / half.length
}
function reliability({half, scores}, calibration) {
  const bins = Array.from({length: 10}, () => [0, 0, 0])  // sentences, right, summed confidence
  let right = 0
  half.forEach((item, s) => {
    const {best, confidence} = confidenceOf(scores[s], temperatureOf(calibration, item.predictions))
    const bin = bins[Math.min(9, Math.floor(confidence * 10))]
    bin[0] += 1
    bin[2] += confidence
    if (best === item.code) { bin[1] += 1; ++right }
  })
  const ece = bins.reduce((sum, [n, good, summed]) => sum + Math.abs(good - summed), 0) / half.length
  return {right: right / half.length, ece}
}
const report = (calibration) => {
  for (const [name, set] of [['odd lines (fitted)', fitted], ['even lines (measured)', measured]]) {
    const {right, ece} = reliability(set, calibration)
    console.log(`  ${name}: ${set.half.length} sentences, ${(100 * right).toFixed(1)} % right, ` +
      `log loss ${logLoss(set, calibration).toFixed(4)}, ECE ${ece.toFixed(4)}`)
  }
}
for (const growth of [0, 0.25, 0.5, 0.75]) {
  let best = {temperature: 1, growth}
  for (let t = 0.5, least = Infinity; t <= 20; t *= 1.02) {
    const loss = logLoss(fitted, {temperature: t, growth})
    if (loss < least) { least = loss; best = {temperature: t, growth} }
  }
  console.log(`growth ${growth}: temperature ${best.temperature.toFixed(3)} fits best`)
  report(best)
}
const chosenCalibration = {temperature: 2.4, growth: 0}
console.log(`chosen: temperature ${chosenCalibration.temperature}, growth ${chosenCalibration.growth}`)
report(chosenCalibration)
if (work) fs.rmSync(work, {recursive: true, force: true})
