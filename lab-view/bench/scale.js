// The wall with many benches: publishes each bench's status and readings once a second and
// measures, in Chromium, the page's script time per second (its performance metrics'
// ScriptDuration) and the time from a status's publish to its card showing it.
// node bench/scale.js [benches=50] [seconds=30] [relays=8]   (after npm run build)
import mqtt from "mqtt";
import path from "node:path";
import {performance} from "node:perf_hooks";
import {fileURLToPath} from "node:url";
import {StartBroker, Users, WaitFor} from "../tests/lib/broker.js";
import {OpenAndLogIn, StartBrowser} from "../tests/lib/browser.js";
import * as F from "../tests/lib/fixtures.js";

const [benches = 50, seconds = 30, relays = 8] = process.argv.slice(2).map(Number);
const dist = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "dist");
const names = Array.from({length: benches}, (_, i) => `bench-${i + 1}`);

function Duration(secs) {
    const h = Math.floor(secs / 3600);
    const m = Math.floor(secs / 60) % 60;
    return `${h}:${String(m).padStart(2, "0")}:${String(secs % 60).padStart(2, "0")}`;
}

function Volts(i, s, r) {
    return 5 + 0.2 * Math.sin((s + i + r) / 7);
}

function StatusAt(name, i, s) {
    const plan = F.Plan(relays, "10:00:00");
    const state = i === 0 ? "halted" : i === 1 ? "idle" : "running";
    return F.Status(name, state, {
        Time: new Date().toISOString().replace(/\.\d+Z$/, "+00:00"), Plan: plan,
        RunTime: Duration(100 + s), RunSecs: 100 + s, Left: Duration(36000 - 100 - s), LeftSecs: 36000 - 100 - s,
        Cycles: Math.floor((100 + s) / 10),
        Relays: Array.from({length: relays}, (_, r) => {
            const v = Volts(i, s, r);
            return {Relay: `PS${r + 1}`, Closed: true, Volts: v, TarV: 5, TolV: 0.5, Within: Math.abs(v - 5) <= 0.5};
        }),
    });
}

function ReadingsAt(name, i, s) {
    return {Format: "Quillon 6 bench readings", Version: 1, Bench: name, Time: new Date().toISOString(), RunSecs: 100 + s,
            Relays: Array.from({length: relays}, (_, r) => {
                const v = Volts(i, s, r);
                return {Relay: `PS${r + 1}`, Min: v - 0.01, Max: v + 0.01, Mean: v, Count: 66, TarV: 5, TolV: 0.5};
            })};
}

// The run time in a card's text: "0:01:40 of 10:00:00", or an idle card's "last run 0:01:40".
function RunTimeOf(text) {
    return text.replace(/^last run /, "").split(" of ")[0];
}

function Percentile(values, p) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

const broker = await StartBroker(dist);
const url = `http://127.0.0.1:${broker.WsPort}/`;
const browser = await StartBrowser(url.slice(0, -1));
const publisher = await mqtt.connectAsync(`mqtt://127.0.0.1:${broker.MqttPort}`,
                                          {username: "bench", password: Users.bench, protocolVersion: 5});
try {
    const page = await OpenAndLogIn(browser.Context, url, "viewer", Users.viewer);
    await page.setViewportSize({width: 1920, height: 1080});
    // Ten minutes of readings first, as a wall that has been up a while holds them: paced, as
    // the broker drops what a client's queue cannot hold.
    for (let s = -600; s < 0; s++) {
        await Promise.all(names.map((name, i) => i === 1 ? null :
            publisher.publishAsync(`quillon/${name}/readings`, JSON.stringify(ReadingsAt(name, i, s)), {qos: 1})));
        await new Promise((r) => setTimeout(r, 20));
    }
    for (const [i, name] of names.entries())
        await publisher.publishAsync(`quillon/${name}/status`, JSON.stringify(StatusAt(name, i, -1)), {qos: 1, retain: true});
    await WaitFor(() => page.evaluate((n) => document.querySelectorAll("#wall .card").length === n, benches), 30000, "the cards");
    // Each time a card's run time changes, when (on the shared clock) and to what.
    await page.evaluate(() => {
        window.Shown = [];
        new MutationObserver((records) => {
            const at = performance.timeOrigin + performance.now();
            for (const record of records) {
                const target = record.target.nodeType === 1 ? record.target : record.target.parentElement;
                if (!target.classList.contains("run-time")) continue;
                window.Shown.push({Bench: target.closest(".card").dataset.bench, Text: target.textContent, At: at});
            }
        }).observe(document.getElementById("wall"), {subtree: true, childList: true, characterData: true});
    });
    const cdp = await browser.Context.newCDPSession(page);
    await cdp.send("Performance.enable");
    const Metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
    const before = await Metrics();
    const started = performance.now();
    const sent = new Map(); // "bench run-time" -> publish time
    for (let s = 0; s < seconds; s++) {
        const tick = started + s * 1000;
        await new Promise((r) => setTimeout(r, Math.max(0, tick - performance.now())));
        for (const [i, name] of names.entries()) {
            const status = StatusAt(name, i, s);
            sent.set(`${name} ${status.RunTime}`, performance.timeOrigin + performance.now());
            publisher.publish(`quillon/${name}/status`, JSON.stringify(status), {qos: 1, retain: true});
            if (i !== 1) publisher.publish(`quillon/${name}/readings`, JSON.stringify(ReadingsAt(name, i, s)));
        }
    }
    await new Promise((r) => setTimeout(r, 1000));
    const after = await Metrics();
    const elapsed = (performance.now() - started) / 1000;
    const shown = await page.evaluate(() => window.Shown);
    const latencies = [];
    for (const entry of shown) {
        const from = sent.get(`${entry.Bench} ${RunTimeOf(entry.Text)}`);
        if (from !== undefined) latencies.push(entry.At - from);
    }
    const unseen = [...sent.keys()].filter((key) => !shown.some((e) => `${e.Bench} ${RunTimeOf(e.Text)}` === key));
    if (unseen.length) console.log(`not seen: ${unseen.slice(0, 5).join(", ")}${unseen.length > 5 ? ", ..." : ""}`);
    const share = (name) => (((after[name] - before[name]) / elapsed) * 100).toFixed(2);
    console.log(`${benches} benches, ${relays} relays each, ${seconds} s of a status and readings per bench a second`);
    console.log(`script time: ${share("ScriptDuration")}% of one core; layout ${share("LayoutDuration")}%, ` +
                `style ${share("RecalcStyleDuration")}%, all tasks ${share("TaskDuration")}%`);
    console.log(`publish to card: ${latencies.length} of ${sent.size} statuses seen; median ${Percentile(latencies, 50).toFixed(1)} ms, ` +
                `p99 ${Percentile(latencies, 99).toFixed(1)} ms, max ${Math.max(...latencies).toFixed(1)} ms`);
    await page.screenshot({path: process.env.SCALE_SHOT || path.join(process.env.TMPDIR || "/tmp", "lab-view-scale.png")});
} finally {
    await publisher.endAsync();
    await browser.Stop();
    await broker.Stop();
}
