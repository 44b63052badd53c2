// The page in Chromium against a real broker and real quillon-run benches on the simulated
// bench: their cards and states, the halted one first with its fault and a notification, a
// killed bench offline, no commands for a viewer, an operator's End ending a run.
import assert from "node:assert/strict";
import path from "node:path";
import {after, before, describe, test} from "node:test";
import {fileURLToPath} from "node:url";
import {StartBroker, Users, WaitFor} from "../lib/broker.js";
import {HaveChromium, OpenAndLogIn, StartBrowser} from "../lib/browser.js";
import {StartBench} from "../lib/bench.js";

const dist = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "dist");
const program = process.env.QUILLON_RUN;
const skip = !HaveChromium() ? "chromium is not installed (scripts/setup.sh --test installs it)"
           : !program ? "QUILLON_RUN does not name quillon-run (ctest sets it)" : false;

// PS1 closed 0..3 s and PS2 1..2 s of a 4 s cycle; PS2's band 4.8..5.2 V.
function Plan(stored) {
    return {...stored, Cycle: "0:00:04", Overall: "1:00:00",
            Relays: [{...stored.Relays[0], On: 0, Off: 3, TarV: 5, TolV: 0.2},
                     {...stored.Relays[1], On: 1, Off: 2, TarV: 5, TolV: 0.2}]};
}

describe("the page with real benches", {skip}, () => {
    let broker, browser, url, wall;
    const benches = {};
    const Card = (page, name) => page.locator(`#wall .card[data-bench="${name}"]`);
    const StateOf = (page, name) => page.evaluate((n) => document.querySelector(`#wall .card[data-bench="${n}"]`)?.dataset.state, name);
    // On a timeout, what the benches said tells why.
    const WaitState = (page, name, state) =>
        WaitFor(async () => (await StateOf(page, name)) === state, 30000, `${name} ${state} on the wall`).catch((error) => {
            const said = Object.values(benches).map((b) => `${b.Name}: ${b.Output()}`).join("\n");
            throw new Error(`${error.message}; the benches said:\n${said}`);
        });

    before(async () => {
        broker = await StartBroker(dist);
        url = `http://127.0.0.1:${broker.WsPort}/`;
        browser = await StartBrowser(url.slice(0, -1));
        // The wall is open before the benches start, so it sees the halt happen.
        wall = await OpenAndLogIn(browser.Context, url, "operator", Users.operator);
        benches.a = StartBench(program, "bench-a", broker.MqttPort, {lab: ["Commands=on"], plan: Plan});
        benches.b = StartBench(program, "bench-b", broker.MqttPort, {simulator: ["PS2=5.4"], plan: Plan, args: ["--on-halt", "wait"]});
        benches.c = StartBench(program, "bench-c", broker.MqttPort, {plan: Plan});
    });

    after(async () => {
        for (const bench of Object.values(benches)) await bench.Stop();
        await browser?.Stop();
        await broker?.Stop();
    });

    test("the cards: the halted bench first with its fault, the others running", async () => {
        await WaitState(wall, "bench-b", "halted");
        await WaitState(wall, "bench-a", "running");
        await WaitState(wall, "bench-c", "running");
        const order = await wall.$$eval("#wall .card", (cards) => cards.map((c) => c.dataset.bench));
        assert.deepEqual(order, ["bench-b", "bench-a", "bench-c"]);
        assert.match(await Card(wall, "bench-b").locator(".fault-text").textContent(), /PS2/);
        assert.equal(await Card(wall, "bench-a").locator(".simulated").isVisible(), true);
        assert.equal(await wall.title(), "(1 halted) Quillon lab");
    });

    test("a halt raises a notification", async () => {
        // The wall may have come to bench-b after its first halt, which is then old news to it:
        // resumed, it runs (as the wall sees) and halts again on PS2.
        const halts = () => wall.evaluate(() => window.Notifications.filter((n) => n.Title === "Bench halted"));
        const before = (await halts()).length;
        // It takes the resume once its halt has opened the relays.
        await WaitFor(async () => /Relays opened/.test(await Card(wall, "bench-b").locator(".last-event").textContent()),
                      30000, "bench-b's relays opened");
        benches.b.Kill("SIGUSR1");
        await WaitFor(async () => (await halts()).length > before, 30000, "a notification of bench-b's halt");
        assert.match((await halts()).at(-1).Body, /^bench-b halted: .*PS2/);
        await WaitState(wall, "bench-b", "halted");
    });

    test("a killed bench turns offline", async () => {
        benches.c.Kill("SIGKILL");
        await WaitState(wall, "bench-c", "offline");
        assert.match(await Card(wall, "bench-c").locator(".offline-since").textContent(), /^offline since \d\d:\d\d:\d\d$/);
        const notified = await wall.evaluate(() => window.Notifications);
        assert.ok(notified.some((n) => n.Body === "bench-c is offline"), JSON.stringify(notified));
    });

    test("a viewer sees no command buttons on a bench that takes commands", async () => {
        const page = await browser.Context.newPage();
        await page.goto(`${url}#bench/bench-a`);
        await page.fill("#user", "viewer");
        await page.fill("#password", Users.viewer);
        await page.click("#connect");
        await page.waitForFunction(() => document.querySelector("#bench .state")?.textContent === "Running");
        await page.waitForFunction(() => /read only$/.test(document.querySelector("#connection").textContent));
        assert.equal(await page.locator("#bench .commands").isVisible(), false);
        await page.close();
    });

    test("an operator's End ends that bench's run, and the page shows the bench's reply", async () => {
        await Card(wall, "bench-a").click();
        await wall.waitForSelector("#bench .commands:not([hidden])");
        wall.once("dialog", (dialog) => dialog.accept());
        await wall.click("#bench .commands .end");
        await wall.waitForFunction(() => document.querySelector("#bench .reply").textContent === "end: done", null,
                                   {timeout: 30000});
        assert.equal(await benches.a.Exited, 1, benches.a.Output());
        await wall.waitForSelector("#bench .verdict", {timeout: 30000});
        assert.equal(await wall.locator("#bench .verdict").textContent(), "INCOMPLETE");
    });
});
