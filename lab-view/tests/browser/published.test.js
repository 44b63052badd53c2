// The page in Chromium against a real broker, the benches played by this test publishing
// their messages: cards, order, alerts, the bench's page and the commands.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {after, before, describe, test} from "node:test";
import {fileURLToPath} from "node:url";
import mqtt from "mqtt";
import {StartBroker, Users, WaitFor} from "../lib/broker.js";
import {HaveChromium, OpenAndLogIn, StartBrowser} from "../lib/browser.js";
import * as F from "../lib/fixtures.js";

const dist = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "dist");
const skip = HaveChromium() ? false : "chromium is not installed (scripts/setup.sh --test installs it)";

describe("the page against published messages", {skip}, () => {
    let broker, browser, bench, url;
    const commands = [];

    const Publish = (bench_, kind, message, retain = false) =>
        bench.publishAsync(`quillon/${bench_}/${kind}`, JSON.stringify(message), {qos: 1, retain});
    const CardOrder = (page) => page.$$eval("#wall .card", (cards) => cards.map((c) => c.dataset.bench));
    const Card = (page, name) => page.locator(`#wall .card[data-bench="${name}"]`);
    const Notified = (page) => page.evaluate(() => window.Notifications);

    before(async () => {
        assert.ok(fs.existsSync(path.join(dist, "index.html")), "the page is not built: npm run build");
        broker = await StartBroker(dist);
        url = `http://127.0.0.1:${broker.WsPort}/`;
        bench = await mqtt.connectAsync(`mqtt://127.0.0.1:${broker.MqttPort}`,
                                        {username: "bench", password: Users.bench, protocolVersion: 5});
        await bench.subscribeAsync("quillon/+/command", {qos: 1});
        bench.on("message", (topic, payload) => payload.length && commands.push({topic, ...JSON.parse(payload)}));
        await Publish("bench-1", "status", F.Status("bench-1", "running"), true);
        await Publish("bench-2", "status", F.Status("bench-2", "halted"), true);
        await Publish("bench-3", "status", F.Status("bench-3", "idle", {Simulated: false}), true);
        await Publish("bench-4", "status", F.Offline("bench-4", "2026-06-01T16:05:00+00:00"), true);
        await Publish("bench-10", "status", F.Status("bench-10", "paused", {Commands: true}), true);
        browser = await StartBrowser(url.slice(0, -1));
    });

    after(async () => {
        await browser?.Stop();
        await bench?.endAsync();
        await broker?.Stop();
    });

    test("a wrong password is refused in words and the page stays at its login", async () => {
        const page = await browser.Context.newPage();
        await page.goto(url);
        await page.fill("#user", "viewer");
        await page.fill("#password", "wrong");
        await page.click("#connect");
        await page.waitForFunction(() => /refused/.test(document.querySelector("#login-message").textContent));
        assert.equal(await page.isHidden("#wall"), true);
        await page.close();
    });

    test("the wall: cards in order with their states, the halted one with its fault", async () => {
        const page = await OpenAndLogIn(browser.Context, url, "viewer", Users.viewer);
        await WaitFor(async () => (await CardOrder(page)).length === 5, 10000, "five cards");
        assert.deepEqual(await CardOrder(page), ["bench-2", "bench-1", "bench-10", "bench-3", "bench-4"]);
        const halted = Card(page, "bench-2");
        assert.equal(await halted.locator(".state").textContent(), "Halted");
        assert.equal(await halted.locator(".fault-text").textContent(), "PS1 5.62 V is above its limit 5.50");
        assert.equal(await halted.locator(".fault-time").textContent(), "2026-06-01 17:30:04");
        assert.equal(await halted.locator('.relay[data-relay="PS1"]').getAttribute("data-side"), "high");
        assert.equal(await Card(page, "bench-10").locator(".state").textContent(), "Paused");
        assert.equal(await Card(page, "bench-4").locator(".offline-since").textContent(),
                     "offline since 2026-06-01 16:05:00");
        assert.equal(await Card(page, "bench-3").locator(".simulated").isVisible(), false);
        assert.equal(await Card(page, "bench-1").locator(".simulated").isVisible(), true);
        assert.equal(await Card(page, "bench-1").locator(".run-time").textContent(), "0:01:23 of 1:00:00");
        assert.equal(await page.title(), "(1 halted) Quillon lab");
        // Retained states are old news: nothing rang for them.
        assert.deepEqual(await Notified(page), []);
        await page.close();
    });

    test("a halt, an offline bench and a run's end each raise a notification", async () => {
        const page = await OpenAndLogIn(browser.Context, url, "viewer", Users.viewer);
        await WaitFor(async () => (await CardOrder(page)).length === 5, 10000, "five cards");
        await Publish("bench-1", "status", F.Status("bench-1", "halted"), true);
        await page.waitForFunction(() => document.title === "(2 halted) Quillon lab");
        assert.deepEqual((await CardOrder(page)).slice(0, 2), ["bench-1", "bench-2"]);
        await Publish("bench-10", "event", F.Event("bench-10", "Ended by time"));
        await Publish("bench-3", "status", F.Offline("bench-3"), true);
        await WaitFor(async () => (await Notified(page)).length === 3, 10000, "three notifications");
        assert.deepEqual(await Notified(page), [
            {Title: "Bench halted", Body: "bench-1 halted: PS1 5.62 V is above its limit 5.50"},
            {Title: "Run ended", Body: "bench-10: run ended by time"},
            {Title: "Bench offline", Body: "bench-3 is offline"},
        ]);
        // Each with its tone: the halt's higher.
        assert.deepEqual(await page.evaluate(() => window.Tones), [880, 660, 660]);
        await page.waitForFunction(() => /^offline since \d\d:\d\d:\d\d$/.test(
            document.querySelector('#wall .card[data-bench="bench-3"] .offline-since').textContent));
        assert.equal((await CardOrder(page)).at(-1), "bench-4");
        await page.close();
    });

    test("a status that changes nothing changes nothing on the page; one that does, only its card", async () => {
        const page = await OpenAndLogIn(browser.Context, url, "viewer", Users.viewer);
        await WaitFor(async () => (await CardOrder(page)).length === 5, 10000, "five cards");
        await page.evaluate(() => {
            window.Changed = [];
            new MutationObserver((records) => {
                for (const r of records) {
                    const node = r.target.nodeType === 1 ? r.target : r.target.parentElement;
                    window.Changed.push(node.closest(".card")?.dataset.bench ?? node.id);
                }
            }).observe(document.getElementById("wall"), {subtree: true, childList: true, characterData: true, attributes: true});
        });
        // The same status again, then bench-10 a second on: only bench-10's run time and left.
        await Publish("bench-2", "status", F.Status("bench-2", "halted"), true);
        await Publish("bench-10", "status", F.Status("bench-10", "paused", {Commands: true, RunTime: "0:01:24", RunSecs: 84}), true);
        await page.waitForFunction(() => window.Changed.includes("bench-10"));
        // bench-10's frame is after bench-2's (messages keep their order), so both were applied.
        assert.deepEqual([...new Set(await page.evaluate(() => window.Changed))], ["bench-10"]);
        await page.close();
    });

    test("a bench's page: plan, readings with their bands, report verdict first, events", async () => {
        const page = await OpenAndLogIn(browser.Context, url, "viewer", Users.viewer);
        await Card(page, "bench-10").click();
        await page.waitForSelector("#bench:not([hidden]) .page-name");
        for (let s = 0; s < 3; s++) await Publish("bench-10", "readings", F.Readings("bench-10", 80 + s, 5.0 + s / 100));
        await Publish("bench-10", "event", F.Event("bench-10", "Halted", {Relay: "PS1", Detail: "5.62 V"}));
        await Publish("bench-10", "report", F.Report("PASS"), true);
        await page.waitForSelector('#bench .chart[data-relay="PS1"] canvas');
        await page.waitForSelector("#bench .verdict");
        const report = page.locator("#bench .report");
        assert.equal(await report.locator("> *").first().textContent(), "PASS");
        assert.deepEqual(await report.locator(".results tbody td").allTextContents(),
                         ["PS1", "5.000", "0.500", "1200", "4.980", "5.030", "5.004", "0.480", "0.470"]);
        assert.match(await report.locator("a.download").getAttribute("href"), /^blob:/);
        assert.deepEqual(await page.locator("#bench .plan-relays tbody tr").first().locator("td").allTextContents(),
                         ["PS1", "0:00:00", "0:00:05", "5.00", "0.50"]);
        await page.waitForFunction(() => document.querySelectorAll("#bench .events tbody tr").length === 1);
        assert.deepEqual(await page.locator("#bench .events tbody td").allTextContents(),
                         ["2026-06-01 17:31:00", "0:01:55", "11", "Halted", "PS1", "5.62 V"]);
        await page.close();
    });

    test("a viewer sees no command buttons where the bench takes commands", async () => {
        const page = await browser.Context.newPage();
        await page.goto(`${url}#bench/bench-10`);
        await page.fill("#user", "viewer");
        await page.fill("#password", Users.viewer);
        await page.click("#connect");
        await page.waitForFunction(() => document.querySelector("#bench .state")?.textContent === "Paused");
        await page.waitForFunction(() => /read only$/.test(document.querySelector("#connection").textContent));
        assert.equal(await page.locator("#bench .commands").isVisible(), false);
        await page.close();
    });

    test("an operator's End asks first, reaches the bench and shows its reply", async () => {
        const page = await OpenAndLogIn(browser.Context, url, "operator", Users.operator);
        await Card(page, "bench-10").click();
        await page.waitForSelector("#bench .commands:not([hidden])");
        page.once("dialog", (dialog) => dialog.dismiss());
        await page.click("#bench .commands .end");
        page.once("dialog", (dialog) => dialog.accept());
        await page.click("#bench .commands .end");
        await WaitFor(() => commands.some((c) => c.topic === "quillon/bench-10/command"), 10000, "the command");
        const sent = commands.filter((c) => c.topic === "quillon/bench-10/command");
        assert.equal(sent.length, 1, "the dismissed confirmation sent nothing");
        assert.equal(sent[0].Command, "end");
        assert.equal(sent[0].By, "operator");
        await Publish("bench-10", "reply", {Format: "Quillon 6 bench reply", Version: 1, Bench: "bench-10", Id: sent[0].Id,
                                            Command: "end", Result: "refused", Reason: "no run to end"});
        await page.waitForFunction(() => document.querySelector("#bench .reply").textContent ===
                                         "end: refused by the bench: no run to end");
        page.once("dialog", (dialog) => dialog.accept());
        await page.click("#bench .commands .pause");
        await WaitFor(() => commands.some((c) => c.Command === "pause"), 10000, "the pause");
        const pause = commands.find((c) => c.Command === "pause");
        await Publish("bench-10", "reply", {Format: "Quillon 6 bench reply", Version: 1, Bench: "bench-10", Id: pause.Id,
                                            Command: "pause", Result: "done", Reason: ""});
        await page.waitForFunction(() => document.querySelector("#bench .reply").textContent === "pause: done");
        await page.close();
    });
});
