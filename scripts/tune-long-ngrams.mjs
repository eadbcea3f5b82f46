#!/usr/bin/env node
// Measures whether 4- and 5-grams pay for their size in the likelihood method:
// the letter model of scripts/tune-likelihood.mjs (p(c | a b) over p(c | b)
// and p(c), Kneser and Ney's discounts) with one or two levels above it,
// p(d | a b c) and p(e | a b c d), each over raw stored counts:
//     p(e | h) = max(C(he) − D(C(he)), 0) / C(h) + γ(h) p(e | shorter h)
// where C(h), the context's own stored count, counts every time it was
// followed, and γ(h) takes what the discounts took and what pruning left
// out. A longer n-gram is stored only when one training text holds it
// at least a least count of times (the game's text: at least as often as it
// must hold a new short one); the script tries several.
//
// Prints, per variant, the accuracy on the tuning snippets of
// scripts/tune-likelihood.mjs (its own split of the training texts), and on
// the everyday sentences with every language trained on its whole texts, the
// temperature fitted on their odd lines and the even lines' calibration
// error, and how many longer n-grams the languages store.
//
//   node scripts/tune-long-ngrams.mjs [TEXTS] [--chosen | --discounts | --floors]
//
// Without an option: 4- and 5-grams, at most 300, 1,000, 3,000 or all of them
// kept per language. --chosen: 4-grams, 1,000 kept, pruned after each text
// as training would prune them; --discounts: that with other discounts;
// --floors: that with a fixed share of the level below mixed in. Learns the
// declarations and the game's text; the messages of data/training not yet.
//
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

// The counts of a text by n-gram: 1-grams (letters), then "_" + word + "_"
// cut into 2- to longest-grams.
function count(text, longest) {
  const into = new Map()
  const add = (gram) => into.set(gram, (into.get(gram) ?? 0) + 1)
  for (const word of words(text)) {
    const letters = [...word]
    const padded = ['_', ...letters, '_']
    for (const letter of letters) add(letter)
    for (let n = 2; n <= longest; ++n)
      for (let k = 0; k + n <= padded.length; ++k) add(padded.slice(k, k + n).join(''))
  }
  return into
}

const gramLength = (gram) => [...gram].length

// Learns a text's counts: a new n-gram only when the text holds it least(n) times.
function learn(into, counts, least) {
  for (const [gram, c] of counts)
    if (into.has(gram) || c >= least(gramLength(gram))) into.set(gram, (into.get(gram) ?? 0) + c)
}

const note = (map, key, amount) => {
  const held = map.get(key) ?? [0, 0, 0, 0]
  held[0] += amount
  held[1] += 1
  if (amount === 1) held[2] += 1
  if (amount === 2) held[3] += 1
  map.set(key, held)
}

// What the model reads of a language's counts, as scripts/tune-likelihood.mjs
// has it for the three lower levels, and per context of a longer level its
// stored followers.
function profileOf(counts) {
  const after = new Map()
  const before = new Map()
  const beforeAfter = new Map()
  const longer = new Map()
  let long = 0
  for (const [gram, c] of counts) {
    const letters = [...gram]
    if (letters.length === 1) continue
    if (letters.length > 3) {
      note(longer, letters.slice(0, -1).join(''), c)
      ++long
      continue
    }
    note(after, letters.slice(0, -1).join(''), c)
    const tail = letters.slice(1).join('')
    before.set(tail, (before.get(tail) ?? 0) + 1)
  }
  for (const [tail, n] of before) {
    const letters = [...tail]
    note(beforeAfter, letters.length === 2 ? letters[0] : '', n)
  }
  return {counts, after, before, beforeAfter, longer, long}
}

function mixed(discounts, count, context, followers, lower, n1, n2) {
  if (context <= 0) return lower
  const [d1, d2, d3] = discounts
  const d = count === 0 ? 0 : count === 1 ? d1 : count === 2 ? d2 : d3
  const backOff = Math.min((d1 * n1 + d2 * n2 + d3 * (followers - n1 - n2)) / context, 1)
  return Math.min(Math.max(count - d, 0) / context, 1) + backOff * lower
}

// A longer level: the context's own count is how often it was followed;
// what its stored followers lack of it was pruned and goes down too.
// floor: a share of the level below mixed in whatever the context says, so
// that a context seen with one follower alone does not rule out the others.
function mixedLong(discounts, count, context, held, lower, floor = 0) {
  if (!held) return lower
  if (floor > 0) return (1 - floor) * mixedLong(discounts, count, context, held, lower) + floor * lower
  const [sum, kinds, n1, n2] = held
  const total = Math.max(context, sum)
  const [d1, d2, d3] = discounts
  const d = count === 0 ? 0 : count === 1 ? d1 : count === 2 ? d2 : d3
  const taken = d1 * n1 + d2 * n2 + d3 * (kinds - n1 - n2) + (total - sum)
  return Math.min(Math.max(count - d, 0) / total, 1) + Math.min(taken / total, 1) * lower
}

const low = {letter: [0.5, 0.5, 0.5], middle: [0.5, 0.8, 1.0], top: [0.5, 1.0, 1.5], unseen: 300}

// log p of the letter c after history (the letters before it in "_" + word,
// at most four).
function logP(profile, model, history, c) {
  const {counts, after, before, beforeAfter, longer} = profile
  const level = (map, key) => map.get(key) ?? [0, 0, 0, 0]
  const [ls, lk, l1, l2] = level(beforeAfter, '')
  const p1 = mixed(low.letter, before.get(c) ?? 0, ls, lk, 1 / low.unseen, l1, l2)
  const k = history.length
  let p
  if (k === 1) {
    const [s, n, o, t] = level(after, '_')
    p = mixed(low.top, counts.get('_' + c) ?? 0, s, n, p1, o, t)
  } else {
    const a = history[k - 2]
    const b = history[k - 1]
    const [ms, mk, m1, m2] = level(beforeAfter, b)
    const p2 = mixed(low.middle, before.get(b + c) ?? 0, ms, mk, p1, m1, m2)
    const [ts, tk, t1, t2] = level(after, a + b)
    p = mixed(low.top, counts.get(a + b + c) ?? 0, ts, tk, p2, t1, t2)
  }
  for (let n = 4; n <= model.longest && k >= n - 1; ++n) {
    const context = history.slice(k - (n - 1)).join('')
    p = mixedLong(model.discounts[n - 4], counts.get(context + c) ?? 0, counts.get(context) ?? 0,
      longer.get(context), p, model.floor)
  }
  return Math.log(p)
}

// A text's predictions: history (up to four letters) and letter, with counts.
function predictions(text) {
  const result = new Map()
  for (const word of words(text)) {
    const padded = ['_', ...word, '_']
    for (let k = 1; k < padded.length; ++k) {
      const key = padded.slice(Math.max(0, k - 4), k).join('\u0001') + '\u0002' + padded[k]
      result.set(key, (result.get(key) ?? 0) + 1)
    }
  }
  return [...result].map(([key, n]) => {
    const [history, c] = key.split('\u0002')
    return {history: history.split('\u0001'), c, count: n}
  })
}

const languages = fs.readFileSync(path.join(root, 'data/starter-languages.tsv'), 'utf8').split('\n')
  .filter((row) => row !== '' && !row.startsWith('#')).map((row) => row.split('\t')[0])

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

const sources = (code) => ['.txt', '.wesnoth.txt'].map((ending) => path.join(texts, code + ending))
  .filter((file) => fs.existsSync(file))
  .map((file) => fs.readFileSync(file, 'utf8').split('\n').filter(Boolean))

const leastNew = Number(/^wesnoth_least=(\d+)/m.exec(
  fs.readFileSync(path.join(root, 'scripts/build-starter-database.sh'), 'utf8'))?.[1] ?? 1)

// The variants: the longest n-gram stored, and the least count a training
// text must hold a longer one to store it.
// most: the longer n-grams a language keeps at most, its most frequent ones.
const variants = [{longest: 3, least: 0}]
const fixed = ['--chosen', '--discounts', '--floors'].some((flag) => process.argv.includes(flag))
const mostLonger = fixed ? [1000]
  : [300, 1000, 3000, Infinity]
for (const longest of fixed ? [4] : [4, 5])
  for (const most of mostLonger) variants.push({longest, least: 1, most})

// The training counts once, with every longer n-gram; each variant prunes them.
const raw = languages.map((code) => sources(code).map((paragraphs) => {
  const [evaluationTraining] = split(paragraphs, 0.7)
  const [trainingPart, tuning] = split(evaluationTraining, 0.7)
  return {tuning, training: count(trainingPart.join('\n'), 5), whole: count(paragraphs.join('\n'), 5)}
}))
const snippets = []
raw.forEach((parts, l) => parts.forEach(({tuning}) => snippetsOf(tuning, l, snippets)))

function profilesOf(variant, which) {
  return raw.map((parts) => {
    // As the program trains: each text in turn, the game's new n-grams only
    // when it holds them leastNew times, and after each text only the most
    // frequent longer n-grams kept (of equal counts the earlier).
    const into = new Map()
    parts.forEach((part, source) => {
      const short = source === 0 ? 1 : leastNew
      learn(into, part[which], (n) => n <= 3 ? short : n > variant.longest ? Infinity : Math.max(short, variant.least))
      if (variant.most < Infinity) {
        const long = [...into].filter(([gram]) => gramLength(gram) > 3).sort((a, b) => b[1] - a[1])
        for (const [gram] of long.slice(variant.most)) into.delete(gram)
      }
    })
    return profileOf(into)
  })
}

function logLikelihoods(items, profiles, model) {
  return items.map((events) => profiles.map((profile) =>
    events.reduce((sum, {history, c, count: n}) => sum + n * logP(profile, model, history, c), 0)))
}
const argmax = (row) => row.reduce((best, x, i) => (x > row[best] ? i : best), 0)

const everyday = fs.readFileSync(path.join(root, 'tests/data/everyday-sentences.tsv'), 'utf8').split('\n')
  .filter((row) => row !== '' && !row.startsWith('#')).map((row) => row.split('\t'))
  .filter(([code]) => languages.includes(code))
  .map(([code, , , text], i) => ({code: languages.indexOf(code), text, odd: i % 2 === 0,
    short: [...text].length >= 10 && [...text].length <= 40}))

function calibration(scores, items) {
  const fit = items.map((item, s) => ({item, row: scores[s]})).filter(({item}) => item.odd)
  const measured = items.map((item, s) => ({item, row: scores[s]})).filter(({item}) => !item.odd)
  const loss = (set, t) => set.reduce((sum, {item, row}) => {
    const best = Math.max(...row)
    const norm = Math.log(row.reduce((acc, x) => acc + Math.exp((x - best) / t), 0))
    return sum - ((row[item.code] - best) / t - norm)
  }, 0) / set.length
  let temperature = 1
  for (let t = 0.5, least = Infinity; t <= 20; t *= 1.02) {
    const l = loss(fit, t)
    if (l < least) { least = l; temperature = t }
  }
  const bins = Array.from({length: 10}, () => [0, 0])
  for (const {item, row} of measured) {
    const best = argmax(row)
    const confidence = 1 / row.reduce((acc, x) => acc + Math.exp((x - row[best]) / temperature), 0)
    const bin = bins[Math.min(9, Math.floor(confidence * 10))]
    bin[0] += Number(best === item.code)
    bin[1] += confidence
  }
  return {temperature, ece: bins.reduce((sum, [good, summed]) => sum + Math.abs(good - summed), 0) / measured.length}
}

const percent = (share) => (100 * share).toFixed(1)
const snippetEvents = snippets.map(({text}) => predictions(text))
const everydayEvents = everyday.map(({text}) => predictions(text))
console.log(`${snippets.length} tuning snippets, ${everyday.length} everyday sentences`)
console.log(['longest', 'least', 'discounts', 'tuning', ...lengths.map((n) => `~${n}`), 'everyday', '10-40',
  'temperature', 'ECE even', 'longer n-grams'].join('\t'))
// The discounts of the longer levels (of a count of 1, 2, and 3 or more):
// LikelihoodModel::LongerDiscounts, then those the script also tries.
const discountSets = process.argv.includes('--chosen') ? [[[0.7, 1.1, 1.5], 0]]
  : process.argv.includes('--floors') ? [0.1, 0.25, 0.5].map((floor) => [[0.7, 1.1, 1.5], floor])
  : [[0.7, 1.1, 1.5], [0.5, 1.0, 1.5], [1.0, 1.5, 2.0], [1.5, 2.5, 3.5]].map((discounts) => [discounts, 0])
for (const variant of variants) {
  const tuningProfiles = profilesOf(variant, 'training')
  const wholeProfiles = profilesOf(variant, 'whole')
  const stored = wholeProfiles.reduce((sum, profile) => sum + profile.long, 0)
  for (const [discounts, floor] of variant.longest === 3 ? [[null, 0]] : discountSets) {
    const model = {longest: variant.longest, discounts: [discounts, discounts], floor}
    const tuning = logLikelihoods(snippetEvents, tuningProfiles, model)
    const right = snippets.map((snippet, s) => argmax(tuning[s]) === snippet.code)
    const byLength = lengths.map((n) => right.filter((r, s) => r && snippets[s].length === n).length /
      snippets.filter((snippet) => snippet.length === n).length)
    const scores = logLikelihoods(everydayEvents, wholeProfiles, model)
    const good = everyday.map((item, s) => argmax(scores[s]) === item.code)
    const shortGood = good.filter((g, s) => everyday[s].short)
    const {temperature, ece} = calibration(scores, everyday)
    console.log([variant.longest, variant.least + '/' + (variant.most ?? '-'),
      discounts ? discounts.join(',') + (floor ? ` floor ${floor}` : '') : '-',
      (100 * right.filter(Boolean).length / right.length).toFixed(2), ...byLength.map(percent),
      percent(good.filter(Boolean).length / good.length),
      percent(shortGood.filter(Boolean).length / shortGood.length),
      temperature.toFixed(2), ece.toFixed(3), stored].join('\t'))
  }
}
if (work) fs.rmSync(work, {recursive: true, force: true})
