#!/usr/bin/env node
// Measures how well Quendra identifies the languages of its starter database,
// by both methods side by side (distance and likelihood).
//
// For every language of data/starter-languages.tsv it trains a temporary
// database on the first 70 % of the declaration's text (by paragraphs) and
// holds out the rest, cuts the held-out text into snippets of about 12, 25,
// 60, 100 and 200 characters (whole words, no snippet overlapping another of
// its length), identifies all of them in one run of `quendra-cli identify
// --lines` per method and prints the accuracy per language and per length,
// the most frequent confusions and, for the likelihood method, how often an
// answer given with a confidence is right. Then it identifies the everyday
// sentences of tests/data/everyday-sentences.tsv (written for the project,
// nothing like a declaration) with the same database and with the shipped
// starter database, which learnt the whole declarations.
//
//   node scripts/evaluate-accuracy.mjs [--write]
//
// --write also puts the tables into docs/accuracy.md, between its result
// markers, and draws docs/accuracy-by-length.svg.
// QUENDRA_CLI names the quendra-cli to use; without it the tool is built in build/release.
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
  const englishName = new Map(languages.map((language) => [language.code, language.english]))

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

  // Every method's answer (and the likelihood's confidence) for each text.
  function identify(db, textsToIdentify, name) {
    const input = path.join(work, name + '.txt')
    fs.writeFileSync(input, textsToIdentify.join('\n') + '\n')
    const answers = {}
    for (const method of methods) {
      const options = method === 'likelihood' ? ['--scores'] : []
      const lines = execFileSync(cli, ['--db', db, 'identify', '--lines', '--alternatives', '0', '--method', method,
        ...options, input], {maxBuffer: 1 << 28}).toString().split('\n')
      if (lines.length !== textsToIdentify.length + 1)
        throw new Error(`${textsToIdentify.length} texts, ${lines.length - 1} answers`)
      answers[method] = lines.slice(0, -1).map((line) => {
        const [code, confidence] = line.split('\t')[0].split(':')
        return {code, confidence: confidence === undefined ? undefined : Number(confidence)}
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
    const inBand = (low, high) => {
      const counted = [0, 0]
      items.forEach((item, i) => {
        const {code, confidence} = likelihood[i]
        if (confidence >= low && confidence < high) {
          counted[1] += 1
          if (code === item.code) counted[0] += 1
        }
      })
      return counted
    }
    for (const [low, high] of bands) {
      const counted = inBand(low, high)
      lines.push(`| ${low.toFixed(2)}–${Math.min(high, 1).toFixed(2)} | ${counted[1]} | ${percent(counted)} |`)
    }
    const sure = inBand(0.9, 2)
    lines.push(`| **0.90 and more** | **${sure[1]}** | **${percent(sure)}** |`)
  }

  // Held-out declaration snippets.
  const answers = identify(database, snippets.map((snippet) => snippet.text), 'snippets')
  const byLanguage = Object.fromEntries(methods.map((method) =>
    [method, tally(snippets, answers[method], (snippet) => snippet.code + '|' + snippet.length)]))
  const byLength = Object.fromEntries(methods.map((method) =>
    [method, tally(snippets, answers[method], (snippet) => snippet.length)]))

  lines.push('### Held-out declaration text')
  lines.push('')
  lines.push(`Trained on the first ${trainingShare * 100} % of each declaration, tested on snippets of the rest; ` +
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
  lines.push('### Confidence of the likelihood method')
  lines.push('')
  lines.push('How often the closest language is right when the confidence given with it lies in a band, over the ' +
    'same held-out snippets (all lengths):')
  lines.push('')
  bandTable(snippets, answers.likelihood, 'Snippets')
  lines.push('')
  lines.push('The confidence is printed with three decimals, so a band ends where its printed value ends.')
  lines.push('')

  // Everyday sentences.
  const sentences = fs.readFileSync(path.join(root, 'tests/data/everyday-sentences.tsv'), 'utf8').split('\n')
    .filter((row) => row !== '' && !row.startsWith('#'))
    .map((row) => {
      const [code, length, kind, text] = row.split('\t')
      return {code, length, kind, text}
    })
  const starter = path.join(root, 'data/quendra-starter.xml')
  const databases = [['the 70 % database', database], ['the shipped starter database', starter]]
  const everyday = databases.map(([, db]) => identify(db, sentences.map((sentence) => sentence.text), 'sentences'))
  const sentenceCodes = [...new Set(sentences.map((sentence) => sentence.code))]
  lines.push('### Everyday sentences')
  lines.push('')
  lines.push(`${sentences.length} sentences in ${sentenceCodes.length} languages (tests/data/everyday-sentences.tsv, ` +
    'written for the project): greetings, questions, news-like and chat-like lines, short (10–40 characters) and ' +
    `medium (41–120). Identified among all ${languages.length} languages, with the database trained on 70 % of each ` +
    'declaration and with the shipped starter database (whole declarations). Accuracy in per cent.')
  lines.push('')
  lines.push('| Database | Method | short | medium | greeting | question | news | chat | all |')
  lines.push('|---|---|---:|---:|---:|---:|---:|---:|---:|')
  databases.forEach(([name], d) => {
    for (const method of methods) {
      const a = everyday[d][method]
      const part = (filter) => percent(sum(sentences.map((s, i) => filter(s) ? [a[i].code === s.code ? 1 : 0, 1] : [0, 0])))
      lines.push(`| ${name} | ${method} | ${part((s) => s.length === 'short')} | ${part((s) => s.length === 'medium')} | ` +
        ['greeting', 'question', 'news', 'chat'].map((kind) => part((s) => s.kind === kind)).join(' | ') +
        ` | **${part(() => true)}** |`)
    }
  })
  lines.push('')
  lines.push('Per language, with the shipped starter database (right out of 20):')
  lines.push('')
  lines.push('| Language | ' + sentenceCodes.join(' | ') + ' |')
  lines.push('|---|' + sentenceCodes.map(() => '---:').join('|') + '|')
  for (const method of methods) {
    const perCode = tally(sentences, everyday[1][method], (sentence) => sentence.code)
    lines.push(`| ${method} | ` + sentenceCodes.map((code) => (perCode.get(code) ?? [0, 0])[0]).join(' | ') + ' |')
  }
  lines.push('')
  lines.push('Most frequent confusions on the everyday sentences, shipped starter database:')
  lines.push('')
  confusionTable(sentences, everyday[1], 10, 'Sentences')
  lines.push('')
  lines.push('The likelihood method\'s confidence on the everyday sentences, shipped starter database:')
  lines.push('')
  bandTable(sentences, everyday[1].likelihood, 'Sentences')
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
    console.error(`Wrote the tables into ${document} and the plot into ${plot}`)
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
