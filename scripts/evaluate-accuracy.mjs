#!/usr/bin/env node
// Measures how well Quendra identifies the languages of its starter database,
// by both methods side by side (distance and likelihood).
//
// For every language of data/starter-languages.tsv it trains a temporary
// database on the first 70 % of the declaration's text (by paragraphs), and
// on the first 70 % of the language's Wesnoth text where
// scripts/build-starter-database.sh --texts writes one (CODE.wesnoth.txt),
// and on the whole of the messages written for the project where there are
// some (CODE.written.txt, from data/training), and holds out the rest of the
// declaration. It cuts the held-out text into
// snippets of about 12, 25, 60, 100 and 200 characters (whole words, no
// snippet overlapping another of its length), identifies all of them in one
// run of `quendra-cli identify --lines` per method and prints the accuracy
// per language and per length, the most frequent confusions and, for the
// likelihood method, how often an answer given with a confidence is right.
// Then it identifies the everyday sentences of
// tests/data/everyday-sentences.tsv (written for the project, nothing like a
// declaration) with the same database and with the shipped starter database:
// per length, kind, language, without diacritics and with noise, the
// calibration of the likelihood's confidence and how often a text of a
// stored language is answered `und`. Last, where tests/data holds sentences
// of languages the database lacks (unknown-language*.tsv: ISO 639-3 code,
// ISO 15924 script, sentence), how often they are answered `und`, and why.
//
//   node scripts/evaluate-accuracy.mjs [--write]
//
// --write also puts the tables into docs/accuracy.md, between its result
// markers, and draws docs/accuracy-by-length.svg and
// docs/accuracy-reliability.svg.
// QUENDRA_CLI names the quendra-cli to use; without it the tool is built in build/release.
// QUENDRA_STARTER names another database to measure in place of the shipped
// one (a variant being weighed); --write then refuses, the tables being the
// shipped database's.
// Nothing is random: the same texts and program give the same tables.
import {execFileSync} from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import {fileURLToPath} from 'node:url'

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const trainingShare = 0.7
const lengths = [12, 25, 60, 100, 200]
const tableLengths = [25, 60, 200]  // in the table per language; all of them in the totals and the plot
const mostSnippets = 60  // per language and length
const methods = ['distance', 'likelihood']
const bands = [[0, 0.5], [0.5, 0.7], [0.7, 0.9], [0.9, 0.99], [0.99, 1.0001]]
// Everyday sentences by length in characters.
const sentenceBands = [[10, 20], [21, 40], [41, 80], [81, 120]]
// Ten bands of equal width for the calibration error; a printed 1.000 falls in the last.
const calibrationBands = Array.from({length: 10}, (_, i) => [i / 10, i === 9 ? 1.0001 : (i + 1) / 10])
const shortestForUnd = 20  // texts of stored languages at least this long should rarely be `und`
const write = process.argv.includes('--write')
if (write && process.env.QUENDRA_STARTER) {
  console.error('--write measures the shipped starter database: unset QUENDRA_STARTER')
  process.exit(2)
}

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
  const englishName = new Map(languages.map((language) => [language.code, language.english]))
  const characters = (text) => [...text].length

  // The paragraphs of a text file, and where its first 70 % (in characters) end.
  const paragraphsOf = (file) => fs.readFileSync(file, 'utf8').split('\n').filter(Boolean)
  const trainingEnd = (paragraphs) => {
    const total = paragraphs.reduce((sum, paragraph) => sum + characters(paragraph), 0)
    let split = 0
    for (let seen = 0; split < paragraphs.length && seen < total * trainingShare; ++split)
      seen += characters(paragraphs[split])
    return split
  }

  // Train on the first part of each text; keep the rest of the declaration for the snippets.
  const database = path.join(work, 'evaluation.xml')
  const snippets = []  // {code, length, text}
  const withWesnoth = []
  const withWritten = []
  const trainingText = new Map()  // code -> the text it learnt, for the scripts it uses
  for (const language of languages) {
    const paragraphs = paragraphsOf(path.join(texts, language.code + '.txt'))
    const split = trainingEnd(paragraphs)
    const training = path.join(work, language.code + '.training.txt')
    fs.writeFileSync(training, paragraphs.slice(0, split).join('\n') + '\n')
    const files = [training]
    const wesnoth = path.join(texts, language.code + '.wesnoth.txt')
    if (fs.existsSync(wesnoth)) {
      const lines = paragraphsOf(wesnoth)
      const wesnothTraining = path.join(work, language.code + '.wesnoth-training.txt')
      fs.writeFileSync(wesnothTraining, lines.slice(0, trainingEnd(lines)).join('\n') + '\n')
      files.push(wesnothTraining)
      withWesnoth.push(language.code)
    }
    // The messages written for the project are learnt whole: the sentences
    // measured below were written apart from them and share no four-word run
    // with them (the test training_overlap).
    const written = path.join(texts, language.code + '.written.txt')
    if (fs.existsSync(written)) {
      files.push(written)
      withWritten.push(language.code)
    }
    trainingText.set(language.code, paragraphs.slice(0, split).join('\n'))
    execFileSync(cli, ['--db', database, 'add', '--', language.code, language.native, language.czech,
      language.english, language.esperanto])
    execFileSync(cli, ['--db', database, 'train', language.code, ...files])

    const words = paragraphs.slice(split).join(' ').split(/\s+/).filter(Boolean)
    for (const length of lengths) {
      let count = 0
      for (let start = 0; start < words.length && count < mostSnippets;) {
        let text = words[start++]
        while (start < words.length && characters(text) < length)
          text += ' ' + words[start++]
        if (characters(text) < length * 0.8) break  // the rest is too short to count
        snippets.push({code: language.code, length, text})
        ++count
      }
    }
  }

  // Every method's answer for each text: code, confidence (likelihood) and,
  // for `und`, the reason and script where the tool names them.
  function identify(db, textsToIdentify, name) {
    const input = path.join(work, name + '.txt')
    fs.writeFileSync(input, textsToIdentify.join('\n') + '\n')
    const answers = {}
    for (const method of methods) {
      const lines = execFileSync(cli, ['--db', db, 'identify', '--lines', '--alternatives', '0', '--method', method,
        '--format', 'jsonl', input], {maxBuffer: 1 << 28}).toString().split('\n')
      if (lines.length !== textsToIdentify.length + 1)
        throw new Error(`${textsToIdentify.length} texts, ${lines.length - 1} answers`)
      answers[method] = lines.slice(0, -1).map((line) => {
        const answer = JSON.parse(line)
        return {code: answer.language, confidence: answer.confidence, reason: answer.reason, script: answer.script}
      })
    }
    return answers
  }

  const percent = ([good, all]) => all === 0 ? '–' : (100 * good / all).toFixed(1)
  const tally = (items, answers, key) => {
    const tallies = new Map()
    items.forEach((item, i) => {
      const k = key(item)
      const t = tallies.get(k) ?? [0, 0]
      t[1] += 1
      if (answers[i].code === item.code) t[0] += 1
      tallies.set(k, t)
    })
    return tallies
  }
  const sum = (tallies) => tallies.reduce(([g, a], [good, all]) => [g + good, a + all], [0, 0])
  // [right, all] over the items a filter keeps.
  const share = (items, answers, filter, right = (item, answer) => answer.code === item.code) =>
    items.reduce(([good, all], item, i) => filter(item, i) ? [good + (right(item, answers[i]) ? 1 : 0), all + 1] : [good, all],
      [0, 0])
  const confusionsOf = (items, answers) => {
    const confusions = new Map()
    items.forEach((item, i) => {
      if (answers[i].code === item.code) return
      const pair = `${item.code} → ${answers[i].code}`
      confusions.set(pair, (confusions.get(pair) ?? 0) + 1)
    })
    return [...confusions].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0]))
  }
  const lines = []
  const confusionTable = (items, answers, most, unit) => {
    const table = methods.map((method) => confusionsOf(items, answers[method]).slice(0, most))
    lines.push(`| Distance: confusion | ${unit} | Likelihood: confusion | ${unit} |`)
    lines.push('|---|---:|---|---:|')
    for (let row = 0; row < Math.max(table[0].length, table[1].length); ++row) {
      const cells = table.map((confusions) => confusions[row] ? [confusions[row][0], confusions[row][1]] : ['', ''])
      lines.push(`| ${cells[0][0]} | ${cells[0][1]} | ${cells[1][0]} | ${cells[1][1]} |`)
    }
  }

  // Share right per confidence band of the likelihood's answers.
  const bandTable = (items, likelihood, unit) => {
    lines.push(`| Confidence | ${unit} | Right (%) |`)
    lines.push('|---|---:|---:|')
    const inBand = (low, high) => share(items, likelihood, (item, i) =>
      likelihood[i].confidence >= low && likelihood[i].confidence < high)
    for (const [low, high] of bands) {
      const counted = inBand(low, high)
      lines.push(`| ${low.toFixed(2)}–${Math.min(high, 1).toFixed(2)} | ${counted[1]} | ${percent(counted)} |`)
    }
    const sure = inBand(0.9, 2)
    lines.push(`| **0.90 and more** | **${sure[1]}** | **${percent(sure)}** |`)
  }

  // The expected calibration error over ten bands of equal width: the mean,
  // weighted by the answers in each band, of how far the share right lies from
  // the mean confidence. Only answers naming a language carry a confidence.
  const calibration = (items, likelihood) => {
    const rows = calibrationBands.map(([low, high]) => {
      let count = 0, right = 0, confidence = 0
      items.forEach((item, i) => {
        const answer = likelihood[i]
        if (answer.confidence === undefined || answer.confidence < low || answer.confidence >= high) return
        ++count
        confidence += answer.confidence
        if (answer.code === item.code) ++right
      })
      return {low, high, count, right: count ? right / count : 0, confidence: count ? confidence / count : 0}
    })
    const counted = rows.reduce((all, row) => all + row.count, 0)
    const error = rows.reduce((all, row) => all + row.count / counted * Math.abs(row.right - row.confidence), 0)
    return {rows, counted, error}
  }
  const calibrationTable = ({rows, counted, error}, unit) => {
    lines.push(`| Confidence | ${unit} | Mean confidence | Right (%) | Gap (points) |`)
    lines.push('|---|---:|---:|---:|---:|')
    for (const row of rows) {
      const cells = row.count ? [(row.confidence).toFixed(3), (100 * row.right).toFixed(1),
        (100 * (row.right - row.confidence)).toFixed(1)] : ['–', '–', '–']
      lines.push(`| ${row.low.toFixed(1)}–${Math.min(row.high, 1).toFixed(1)} | ${row.count} | ${cells.join(' | ')} |`)
    }
    lines.push(`| **all** | **${counted}** | | | **ECE ${error.toFixed(3)}** |`)
  }

  const trainedOn = (withWesnoth.length === 0 ? 'the first 70 % of each declaration' :
    `the first 70 % of each declaration and, for the ${withWesnoth.length} languages with Wesnoth text, ` +
    'the first 70 % of that text') +
    (withWritten.length === 0 ? '' : `, and for the ${withWritten.length} languages with messages written ` +
      'for the project (data/training), all of them')

  // Held-out declaration snippets.
  const answers = identify(database, snippets.map((snippet) => snippet.text), 'snippets')
  const byLanguage = Object.fromEntries(methods.map((method) =>
    [method, tally(snippets, answers[method], (snippet) => snippet.code + '|' + snippet.length)]))
  const byLength = Object.fromEntries(methods.map((method) =>
    [method, tally(snippets, answers[method], (snippet) => snippet.length)]))

  lines.push('### Held-out declaration text')
  lines.push('')
  lines.push(`Trained on ${trainedOn}, tested on snippets of the rest of the declarations; ` +
    `${languages.length} languages, ${snippets.length} snippets. Accuracy in per cent (snippets identified ` +
    'correctly), D for the distance method, L for the likelihood method.')
  lines.push('')
  lines.push('| Snippet length | ' + lengths.map((length) => `~${length}`).join(' | ') + ' | all |')
  lines.push('|---|' + lengths.map(() => '---:').join('|') + '|---:|')
  for (const method of methods) {
    const cells = lengths.map((length) => percent(byLength[method].get(length) ?? [0, 0]))
    lines.push(`| **${method === 'distance' ? 'Distance' : 'Likelihood'}** | ${cells.join(' | ')} | ` +
      `${percent(sum([...byLength[method].values()]))} |`)
  }
  lines.push(`| Snippets | ${lengths.map((length) => (byLength.distance.get(length) ?? [0, 0])[1]).join(' | ')} | ` +
    `${snippets.length} |`)
  lines.push('')
  lines.push('![Accuracy by snippet length, both methods](accuracy-by-length.svg)')
  lines.push('')
  lines.push('Per language (in brackets the number of snippets):')
  lines.push('')
  lines.push('| Language | Code | ' + tableLengths.map((length) => `~${length} D | ~${length} L`).join(' | ') + ' |')
  lines.push('|---|---|' + tableLengths.map(() => '---:|---:').join('|') + '|')
  for (const language of languages) {
    const cells = tableLengths.map((length) => {
      const [d, l] = methods.map((method) => byLanguage[method].get(language.code + '|' + length) ?? [0, 0])
      return `${percent(d)} (${d[1]}) | ${percent(l)}`
    })
    lines.push(`| ${language.english} | ${language.code} | ${cells.join(' | ')} |`)
  }
  lines.push('')
  lines.push('Most frequent confusions (language of the snippet → language answered), all lengths together:')
  lines.push('')
  confusionTable(snippets, answers, 12, 'Snippets')
  lines.push('')

  // Calibration of the likelihood method's confidence.
  const snippetCalibration = calibration(snippets, answers.likelihood)
  lines.push('### Confidence of the likelihood method')
  lines.push('')
  lines.push('How often the closest language is right when the confidence given with it lies in a band, over the ' +
    'same held-out snippets (all lengths):')
  lines.push('')
  bandTable(snippets, answers.likelihood, 'Snippets')
  lines.push('')
  lines.push('The confidence is printed with three decimals, so a band ends where its printed value ends. ' +
    `Expected calibration error over ten bands of equal width: ${snippetCalibration.error.toFixed(3)} ` +
    `(${snippetCalibration.counted} answers with a confidence).`)
  lines.push('')

  // Everyday sentences.
  const sentences = fs.readFileSync(path.join(root, 'tests/data/everyday-sentences.tsv'), 'utf8').split('\n')
    .filter((row) => row !== '' && !row.startsWith('#'))
    .map((row) => {
      const [code, length, kind, text] = row.split('\t')
      const [topic, group = 'plain'] = kind.split('+')
      return {code, length, topic, group, characters: characters(text), text}
    })
  const starter = process.env.QUENDRA_STARTER || path.join(root, 'data/quendra-starter.xml')
  const databases = [['the 70 % database', database], ['the shipped starter database', starter]]
  const everyday = databases.map(([, db]) => identify(db, sentences.map((sentence) => sentence.text), 'sentences'))
  const shipped = everyday[1]
  const sentenceCodes = [...new Set(sentences.map((sentence) => sentence.code))]
  const inBand = ([low, high]) => (sentence) => sentence.characters >= low && sentence.characters <= high
  const columns = [
    ...sentenceBands.map((band) => [`${band[0]}–${band[1]}`, inBand(band)]),
    ['10–40', inBand([10, 40])],
    ['full spelling', (s) => s.group === 'plain'],
    ['no diacritics', (s) => s.group === 'nodiacritics'],
    ['noisy', (s) => s.group === 'noisy'],
    ['all', () => true],
  ]
  lines.push('### Everyday sentences')
  lines.push('')
  lines.push(`${sentences.length} sentences in ${sentenceCodes.length} languages (tests/data/everyday-sentences.tsv, ` +
    'written for the project): greetings, questions, news-like and chat-like lines of 10–120 characters; ' +
    'some typed without diacritics as on a phone, some with noise (a URL, an @mention, a #hashtag, emoji, a ' +
    `price, a brand, an e-mail address). Identified among all ${languages.length} languages, with the database ` +
    `trained on ${trainedOn} and with the shipped starter database. Accuracy in per cent; lengths in characters.`)
  lines.push('')
  lines.push('| Database | Method | ' + columns.map(([name]) => name).join(' | ') + ' |')
  lines.push('|---|---|' + columns.map(() => '---:').join('|') + '|')
  databases.forEach(([name], d) => {
    for (const method of methods) {
      const cells = columns.map(([, filter]) => percent(share(sentences, everyday[d][method], filter)))
      cells[cells.length - 1] = `**${cells.at(-1)}**`
      lines.push(`| ${name} | ${method} | ${cells.join(' | ')} |`)
    }
  })
  lines.push('| Sentences | | ' + columns.map(([, filter]) => sentences.filter(filter).length).join(' | ') + ' |')
  lines.push('')
  lines.push('By kind of sentence, shipped starter database:')
  lines.push('')
  const topics = ['greeting', 'question', 'news', 'chat']
  lines.push('| Method | ' + topics.join(' | ') + ' |')
  lines.push('|---|' + topics.map(() => '---:').join('|') + '|')
  for (const method of methods)
    lines.push(`| ${method} | ` + topics.map((topic) => percent(share(sentences, shipped[method],
      (s) => s.topic === topic))).join(' | ') + ' |')
  lines.push('| Sentences | ' + topics.map((topic) => sentences.filter((s) => s.topic === topic).length).join(' | ') + ' |')
  lines.push('')
  lines.push('Per language, shipped starter database: sentences right out of those written (a dash where a ' +
    'language has no such lines).')
  lines.push('')
  lines.push('| Language | Code | Distance | Likelihood | Likelihood, no diacritics | Likelihood, noisy |')
  lines.push('|---|---|---:|---:|---:|---:|')
  const outOf = ([good, all]) => all === 0 ? '–' : `${good}/${all}`
  for (const code of sentenceCodes) {
    const of = (method, filter) => outOf(share(sentences, shipped[method], (s) => s.code === code && filter(s)))
    lines.push(`| ${englishName.get(code) ?? code} | ${code} | ${of('distance', () => true)} | ` +
      `${of('likelihood', () => true)} | ${of('likelihood', (s) => s.group === 'nodiacritics')} | ` +
      `${of('likelihood', (s) => s.group === 'noisy')} |`)
  }
  lines.push('')
  lines.push('Most frequent confusions on the everyday sentences, shipped starter database:')
  lines.push('')
  confusionTable(sentences, shipped, 12, 'Sentences')
  lines.push('')

  const everydayCalibration = calibration(sentences, shipped.likelihood)
  lines.push('### Calibration on the everyday sentences')
  lines.push('')
  lines.push('The likelihood method\'s confidence on the everyday sentences, shipped starter database: in each band ' +
    'of ten, the answers given with a confidence in it, their mean confidence and how many are right. The ' +
    'expected calibration error (ECE) is the mean gap, weighted by the answers in each band. ' +
    `An \`und\` answer carries no confidence and is left out (${sentences.length - everydayCalibration.counted} here).`)
  lines.push('')
  calibrationTable(everydayCalibration, 'Sentences')
  lines.push('')
  const heldOutCalibration = calibration(sentences, everyday[0].likelihood)
  lines.push(`With the 70 % database the ECE on the same sentences is ${heldOutCalibration.error.toFixed(3)} ` +
    `(${heldOutCalibration.counted} answers with a confidence).`)
  lines.push('')
  lines.push('![Reliability diagram of the likelihood method\'s confidence](accuracy-reliability.svg)')
  lines.push('')

  // `und` on texts of stored languages.
  const reasonsOf = (items, answers, filter) => {
    const reasons = new Map()
    items.forEach((item, i) => {
      if (!filter(item) || answers[i].code !== 'und') return
      const reason = answers[i].reason ?? 'no reason given'
      reasons.set(reason, (reasons.get(reason) ?? 0) + 1)
    })
    return [...reasons].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0]))
      .map(([reason, count]) => `${reason} ${count}`).join(', ') || '–'
  }
  const isUnd = (item, answer) => answer.code === 'und'
  lines.push(`### \`und\` on texts of stored languages`)
  lines.push('')
  lines.push(`Share of texts of ${shortestForUnd} characters or more answered \`und\`, in per cent, and the reasons ` +
    'the tool gives.')
  lines.push('')
  lines.push('| Texts | Database | Method | Texts | `und` (%) | Reasons |')
  lines.push('|---|---|---|---:|---:|---|')
  const longSentence = (s) => s.characters >= shortestForUnd
  const longSnippet = (s) => characters(s.text) >= shortestForUnd
  for (const method of methods) {
    const counted = share(snippets, answers[method], longSnippet, isUnd)
    lines.push(`| Held-out declaration snippets | the 70 % database | ${method} | ${counted[1]} | ${percent(counted)} | ` +
      `${reasonsOf(snippets, answers[method], longSnippet)} |`)
  }
  databases.forEach(([name], d) => {
    for (const method of methods) {
      const counted = share(sentences, everyday[d][method], longSentence, isUnd)
      lines.push(`| Everyday sentences | ${name} | ${method} | ${counted[1]} | ${percent(counted)} | ` +
        `${reasonsOf(sentences, everyday[d][method], longSentence)} |`)
    }
  })
  lines.push('')

  // Sentences of languages the database lacks, where the project has them.
  const unknownFiles = fs.readdirSync(path.join(root, 'tests/data'))
    .filter((name) => /^unknown-.*\.tsv$/.test(name)).sort()
  const unknown = []
  for (const name of unknownFiles) {
    for (const row of fs.readFileSync(path.join(root, 'tests/data', name), 'utf8').split('\n')) {
      if (row === '' || row.startsWith('#')) continue
      const [code, script, text] = row.split('\t')
      if (text) unknown.push({code, script, text})
    }
  }
  if (unknown.length > 0) {
    // The scripts the stored languages are written in: the most frequent
    // script among the letters of each language's training text.
    const scripts = [...new Set(['Latn', 'Cyrl', 'Grek', ...unknown.map((u) => u.script)])]
    const scriptOf = (text) => {
      let best, most = 0
      for (const script of scripts) {
        let pattern
        try { pattern = new RegExp(`\\p{Script=${script}}`, 'gu') } catch { continue }
        const count = (text.match(pattern) ?? []).length
        if (count > most) [best, most] = [script, count]
      }
      return best
    }
    const stored = new Set([...trainingText.values()].map(scriptOf))
    const groups = [
      ['in a script a stored language uses', (u) => stored.has(u.script)],
      ['in a script no stored language uses', (u) => !stored.has(u.script)],
      ['all', () => true],
    ]
    const unknownAnswers = identify(starter, unknown.map((u) => u.text), 'unknown')
    const unknownCodes = [...new Set(unknown.map((u) => u.code))]
    lines.push('### Languages the database lacks')
    lines.push('')
    lines.push(`${unknown.length} sentences in ${unknownCodes.length} languages the starter database does not hold ` +
      `(${unknownFiles.map((name) => 'tests/data/' + name).join(', ')}, written for the project), identified with ` +
      `the shipped starter database. Its languages are written in ${[...stored].sort().join(', ')}. Share answered ` +
      '`und`, in per cent, and the reasons the tool gives.')
    lines.push('')
    lines.push('| Sentences | Method | Sentences | `und` (%) | Reasons | Named a language with 0.9 or more (%) |')
    lines.push('|---|---|---:|---:|---|---:|')
    for (const [name, filter] of groups) {
      for (const method of methods) {
        const counted = share(unknown, unknownAnswers[method], filter, isUnd)
        const sure = method === 'likelihood' ?
          percent(share(unknown, unknownAnswers[method], filter, (u, a) => a.code !== 'und' && a.confidence >= 0.9)) : '–'
        lines.push(`| ${name} | ${method} | ${counted[1]} | ${percent(counted)} | ` +
          `${reasonsOf(unknown, unknownAnswers[method], filter)} | ${sure} |`)
      }
    }
    lines.push('')
    lines.push('Per language, likelihood method: sentences answered `und` out of those written, and the language ' +
      'named most often otherwise.')
    lines.push('')
    lines.push('| Code | Script | `und` | Otherwise most often |')
    lines.push('|---|---|---:|---|')
    for (const code of unknownCodes) {
      const ofCode = (u) => u.code === code
      const counted = share(unknown, unknownAnswers.likelihood, ofCode, isUnd)
      const named = new Map()
      unknown.forEach((u, i) => {
        const answer = unknownAnswers.likelihood[i].code
        if (ofCode(u) && answer !== 'und') named.set(answer, (named.get(answer) ?? 0) + 1)
      })
      const most = [...named].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0]))[0]
      const script = [...new Set(unknown.filter(ofCode).map((u) => u.script))].join(', ')
      lines.push(`| ${code} | ${script} | ${outOf(counted)} | ${most ? `${most[0]} (${most[1]})` : '–'} |`)
    }
    lines.push('')
  }
  while (lines.at(-1) === '') lines.pop()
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
    const plot = path.join(root, 'docs/accuracy-by-length.svg')
    fs.writeFileSync(plot, accuracyPlot(lengths, methods.map((method) => ({
      name: method,
      values: lengths.map((length) => {
        const [good, all] = byLength[method].get(length) ?? [0, 0]
        return all ? 100 * good / all : 0
      }),
    }))))
    const reliability = path.join(root, 'docs/accuracy-reliability.svg')
    fs.writeFileSync(reliability, reliabilityDiagram([
      {name: 'everyday sentences, shipped database', ...everydayCalibration},
      {name: 'held-out snippets, 70 % database', ...snippetCalibration},
    ]))
    console.error(`Wrote the tables into ${document} and the plots into ${plot} and ${reliability}`)
  }
} finally {
  fs.rmSync(work, {recursive: true, force: true})
}

// A line chart of accuracy (per cent) over snippet length, one line per
// method, as a standalone SVG; lengths are spaced by their logarithm.
function accuracyPlot(xs, series) {
  const width = 640, height = 400, left = 60, right = 130, top = 30, bottom = 50
  const low = 50, high = 100
  const x = (value) => left + (Math.log(value) - Math.log(xs[0])) / (Math.log(xs.at(-1)) - Math.log(xs[0])) *
    (width - left - right)
  const y = (value) => top + (high - value) / (high - low) * (height - top - bottom)
  const colours = ['#c0392b', '#2471a3']
  const dashes = ['6 4', '']
  const parts = []
  parts.push(`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" ` +
    `viewBox="0 0 ${width} ${height}" font-family="sans-serif" font-size="13">`)
  parts.push(`<rect width="${width}" height="${height}" fill="white"/>`)
  parts.push(`<text x="${left}" y="18" font-size="15">Held-out declaration snippets: share identified correctly</text>`)
  for (let value = low; value <= high; value += 10) {
    parts.push(`<line x1="${left}" x2="${width - right}" y1="${y(value)}" y2="${y(value)}" stroke="#ddd"/>`)
    parts.push(`<text x="${left - 8}" y="${y(value) + 4}" text-anchor="end">${value} %</text>`)
  }
  for (const value of xs) {
    parts.push(`<line x1="${x(value)}" x2="${x(value)}" y1="${top}" y2="${height - bottom}" stroke="#eee"/>`)
    parts.push(`<text x="${x(value)}" y="${height - bottom + 18}" text-anchor="middle">${value}</text>`)
  }
  parts.push(`<text x="${(left + width - right) / 2}" y="${height - 12}" text-anchor="middle">` +
    'snippet length (characters, logarithmic)</text>')
  parts.push(`<rect x="${left}" y="${top}" width="${width - left - right}" height="${height - top - bottom}" ` +
    'fill="none" stroke="#888"/>')
  series.forEach(({name, values}, i) => {
    const points = values.map((value, j) => `${x(xs[j]).toFixed(1)},${y(Math.max(value, low)).toFixed(1)}`)
    parts.push(`<polyline points="${points.join(' ')}" fill="none" stroke="${colours[i]}" stroke-width="2.5" ` +
      `stroke-dasharray="${dashes[i]}"/>`)
    values.forEach((value, j) => parts.push(`<circle cx="${x(xs[j]).toFixed(1)}" cy="${y(Math.max(value, low)).toFixed(1)}" ` +
      `r="3.5" fill="${colours[i]}"><title>${name}, ~${xs[j]} characters: ${value.toFixed(1)} %</title></circle>`))
    const legendY = top + 20 + 22 * i
    parts.push(`<line x1="${width - right + 12}" x2="${width - right + 42}" y1="${legendY}" y2="${legendY}" ` +
      `stroke="${colours[i]}" stroke-width="2.5" stroke-dasharray="${dashes[i]}"/>`)
    parts.push(`<text x="${width - right + 48}" y="${legendY + 4}">${name}</text>`)
  })
  parts.push('</svg>')
  return parts.join('\n') + '\n'
}

// A reliability diagram as a standalone SVG: for each band of confidence the
// share right against the mean confidence, one line per set of texts, with
// the diagonal a perfectly calibrated confidence would follow.
function reliabilityDiagram(series) {
  const width = 520, height = 440, left = 60, right = 140, top = 30, bottom = 90
  const side = Math.min(width - left - right, height - top - bottom)
  const x = (value) => left + value * side
  const y = (value) => top + (1 - value) * side
  const colours = ['#2471a3', '#7d3c98']
  const dashes = ['', '6 4']
  const parts = []
  parts.push(`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" ` +
    `viewBox="0 0 ${width} ${height}" font-family="sans-serif" font-size="13">`)
  parts.push(`<rect width="${width}" height="${height}" fill="white"/>`)
  parts.push(`<text x="${left}" y="18" font-size="15">Likelihood method: share right by confidence</text>`)
  for (let tick = 0; tick <= 10; tick += 2) {
    const value = tick / 10
    parts.push(`<line x1="${x(0)}" x2="${x(1)}" y1="${y(value)}" y2="${y(value)}" stroke="#ddd"/>`)
    parts.push(`<line x1="${x(value)}" x2="${x(value)}" y1="${y(0)}" y2="${y(1)}" stroke="#eee"/>`)
    parts.push(`<text x="${left - 8}" y="${y(value) + 4}" text-anchor="end">${tick * 10} %</text>`)
    parts.push(`<text x="${x(value)}" y="${y(0) + 18}" text-anchor="middle">${value.toFixed(1)}</text>`)
  }
  parts.push(`<text x="${x(0.5)}" y="${y(0) + 38}" text-anchor="middle">confidence given (mean of each band of 0.1)</text>`)
  parts.push(`<rect x="${x(0)}" y="${y(1)}" width="${side}" height="${side}" fill="none" stroke="#888"/>`)
  parts.push(`<line x1="${x(0)}" y1="${y(0)}" x2="${x(1)}" y2="${y(1)}" stroke="#999" stroke-dasharray="2 3"/>`)
  series.forEach(({name, rows, error}, i) => {
    const used = rows.filter((row) => row.count > 0)
    const points = used.map((row) => `${x(row.confidence).toFixed(1)},${y(row.right).toFixed(1)}`)
    parts.push(`<polyline points="${points.join(' ')}" fill="none" stroke="${colours[i]}" stroke-width="2.5" ` +
      `stroke-dasharray="${dashes[i]}"/>`)
    for (const row of used) {
      // The area of a point grows with the answers in its band.
      const radius = 2.5 + Math.sqrt(row.count) / 4
      parts.push(`<circle cx="${x(row.confidence).toFixed(1)}" cy="${y(row.right).toFixed(1)}" r="${Math.min(radius, 12).toFixed(1)}" ` +
        `fill="${colours[i]}" fill-opacity="0.6"><title>${name}, ${row.low.toFixed(1)}–${Math.min(row.high, 1).toFixed(1)}: ` +
        `${row.count} answers, mean confidence ${row.confidence.toFixed(3)}, ${(100 * row.right).toFixed(1)} % right</title></circle>`)
    }
    const legendY = height - 30 + 18 * i - 10
    parts.push(`<line x1="${left}" x2="${left + 30}" y1="${legendY}" y2="${legendY}" stroke="${colours[i]}" ` +
      `stroke-width="2.5" stroke-dasharray="${dashes[i]}"/>`)
    parts.push(`<text x="${left + 36}" y="${legendY + 4}">${name} (ECE ${error.toFixed(3)})</text>`)
  })
  parts.push('</svg>')
  return parts.join('\n') + '\n'
}
