import assert from "node:assert/strict";
import {test} from "node:test";
import {TLab} from "../../src/logic/lab.js";
import * as F from "../lib/fixtures.js";

// What each message rings, heard in order by one page.
test("alerts: a halt, going offline and a run's end; nothing for what was already so", () => {
    const lab = new TLab("quillon");
    const steps = [
        ["status", F.Status("b1", "halted"), []], // the retained state on connecting
        ["status", F.Status("b1", "running"), []],
        ["status", F.Status("b1", "halted"), ["halt b1 halted: PS1 5.62 V is above its limit 5.50"]],
        ["status", F.Status("b1", "halted"), []], // once a second while halted: rings once
        ["event", F.Event("b1", "Ended at halt"), ["end b1: run ended at halt"]],
        ["event", F.Event("b1", "Paused"), []],
        ["status", F.Status("b1", "idle"), []],
        ["status", F.Offline("b1"), ["offline b1 is offline"]],
        ["status", F.Offline("b1"), []],
        ["event", F.Event("b2", "Ended by operator"), ["end b2: run ended by operator"]],
        ["status", F.Offline("b3"), []],
    ];
    steps.forEach(([kind, message, expected], i) => {
        const result = lab.Receive(`quillon/${message.Bench}/${kind}`, JSON.stringify(message), 1000 * i);
        assert.deepEqual(result.Alerts.map((a) => `${a.Kind} ${a.Text}`), expected, `step ${i}`);
    });
    assert.equal(lab.HaltedCount(), 0);
});

test("offline: since when the page first learnt it, not each repeat; the last plan kept", () => {
    const lab = new TLab("quillon");
    lab.Receive("quillon/b2/status", JSON.stringify(F.Offline("b2")), 500);
    assert.equal(lab.Bench("b2").Plan, undefined);
    lab.Receive("quillon/b1/status", JSON.stringify(F.Status("b1", "running")), 1000);
    lab.Receive("quillon/b1/status", JSON.stringify(F.Offline("b1")), 2000);
    lab.Receive("quillon/b1/status", JSON.stringify(F.Offline("b1")), 3000);
    assert.equal(lab.Bench("b1").OfflineSince, 2000);
    assert.deepEqual(lab.Bench("b1").Plan, F.Plan());
    lab.Receive("quillon/b1/status", JSON.stringify(F.Status("b1", "idle", {Plan: null})), 4000);
    assert.equal(lab.Bench("b1").Plan, null);
});

test("what the lab drops: foreign topics, cleared retained topics, wrong messages", () => {
    const lab = new TLab("quillon");
    assert.equal(lab.Receive("elsewhere/b1/status", "{}", 0), null);
    assert.equal(lab.Receive("quillon/b1/report", "", 0), null);
    assert.match(lab.Receive("quillon/b1/status", JSON.stringify(F.Status("b2", "idle")), 0).Error,
                 /^quillon\/b1\/status: Bench "b2"/);
    assert.equal(lab.Benches.size, 0);
});
