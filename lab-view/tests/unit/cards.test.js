import assert from "node:assert/strict";
import {test} from "node:test";
import {BandPlace, CardModel, ClockText, CompareBenches, SwitchText, TitleText} from "../../src/logic/cards.js";
import * as F from "../lib/fixtures.js";

const Now = new Date(2027, 0, 2, 18, 0, 0).getTime();

test("order: halted, then in a run, idle, offline; by name within each", () => {
    const benches = [["bench-10", "idle"], ["bench-9", "offline"], ["bench-2", "running"], ["bench-1", "paused"],
                     ["bench-11", "halted"], ["bench-3", "halted"], ["bench-4", "interrupted"], ["bench-5", "starting"]];
    const sorted = benches.map(([Bench, State]) => ({Bench, State})).sort(CompareBenches).map((b) => b.Bench);
    assert.deepEqual(sorted, ["bench-3", "bench-11", "bench-1", "bench-2", "bench-4", "bench-5", "bench-10", "bench-9"]);
});

test("a reading's place against its band: the band is the scale's middle half", () => {
    const cases = [
        [5.0, {Side: "ok", Fraction: 0.5}],
        [4.5, {Side: "ok", Fraction: 0.25}], // at a limit is inside
        [5.5, {Side: "ok", Fraction: 0.75}],
        [4.49, {Side: "low", Fraction: 0.245}],
        [5.75, {Side: "high", Fraction: 0.875}],
        [9.0, {Side: "high", Fraction: 1}],
        [-1, {Side: "low", Fraction: 0}],
        [null, {Side: "none", Fraction: null}],
    ];
    for (const [volts, expected] of cases) {
        const place = BandPlace(volts, 5.0, 0.5);
        assert.equal(place.Side, expected.Side, String(volts));
        if (expected.Fraction === null) assert.equal(place.Fraction, null);
        else assert.ok(Math.abs(place.Fraction - expected.Fraction) < 1e-9, `${volts}: ${place.Fraction}`);
    }
    // A band of no width still answers which side.
    assert.deepEqual([4.9, 5, 5.1].map((v) => BandPlace(v, 5, 0).Side), ["low", "ok", "high"]);
});

test("a running bench's card: run time of overall, progress, left, finish, relays", () => {
    const card = CardModel(F.Status("bench-2", "running", {Finish: "2027-01-03T01:00:00+00:00"}), null, Now);
    assert.equal(card.Words, "Running");
    assert.equal(card.Colour, "green");
    assert.equal(card.RunText, "0:01:23 of 1:00:00");
    assert.ok(Math.abs(card.Progress - 83 / 3600) < 1e-12);
    assert.equal(card.LeftText, "0:58:37 left");
    assert.equal(card.FinishText, `ends ${ClockText(Date.UTC(2027, 0, 3, 1), Now)}`);
    assert.deepEqual(card.Relays.map((r) => [r.Name, r.Text, r.Side, r.Limits]),
                     [["PS1", "5.01 V", "ok", "4.50..5.50"], ["PS2", "open", "open", "4.50..5.50"]]);
    assert.equal(card.LastEvent, "0:00:00 Started");
    assert.equal(card.FaultText, "");
    // Past its overall time (a clock that ran on) the bar stays full.
    assert.equal(CardModel(F.Status("b", "running", {RunSecs: 4000}), null, Now).Progress, 1);
});

test("a halted card has its fault; an offline one since when", () => {
    const halted = CardModel(F.Status("bench-2", "halted"), null, Now);
    assert.equal(halted.FaultText, "PS1 5.62 V is above its limit 5.50");
    assert.equal(halted.FaultTime, ClockText(Date.parse("2026-06-01T17:30:04Z"), Now));
    assert.equal(halted.Relays[0].Side, "high");
    const untimed = CardModel(F.Status("bench-2", "halted", {Fault: {Text: "PS2 high"},
        LastEvent: {...F.Event("bench-2", "Halted"), Time: "2026-06-01T17:30:09+00:00"}}), null, Now);
    assert.equal(untimed.FaultTime, ClockText(Date.parse("2026-06-01T17:30:09Z"), Now));
    const learnt = new Date(2027, 0, 2, 17, 45, 3).getTime();
    assert.equal(CardModel(F.Offline("bench-2"), learnt, Now).OfflineText, "offline since 17:45:03");
    // The bench's own closing message tells its time, which wins over when the page heard it.
    const own = CardModel(F.Offline("bench-2", "2027-01-02T17:40:00+00:00"), learnt, Now);
    assert.equal(own.OfflineText, `offline since ${ClockText(Date.UTC(2027, 0, 2, 17, 40), Now)}`);
    assert.deepEqual([own.Relays, own.RunText, own.Progress], [[], "", null]);
});

test("clock texts carry the date only when it is not today", () => {
    assert.equal(ClockText(new Date(2027, 0, 2, 7, 5, 9).getTime(), Now), "07:05:09");
    assert.equal(ClockText(new Date(2027, 0, 1, 23, 59, 59).getTime(), Now), "2027-01-01 23:59:59");
    assert.equal(ClockText(null, Now), "");
});

test("the title counts the halted benches", () => {
    assert.deepEqual([0, 1, 12].map(TitleText), ["Quillon lab", "(1 halted) Quillon lab", "(12 halted) Quillon lab"]);
});

test("an idle card tells the last run, or nothing when there was none", () => {
    const none = CardModel(F.Status("b", "idle"), null, Now);
    assert.deepEqual([none.RunText, none.Progress, none.LeftText, none.CyclesText], ["", null, "", ""]);
    const after = CardModel(F.Status("b", "idle", {RunTime: "1:00:00", RunSecs: 3600, Cycles: 360, Left: "0:00:00"}), null, Now);
    assert.deepEqual([after.RunText, after.Progress, after.LeftText, after.CyclesText],
                     ["last run 1:00:00", null, "", "360 cycles"]);
});

test("a plan's switching times as h:mm:ss, from seconds or as given", () => {
    assert.deepEqual([0, 16, 3599, 90061, "0:00:05", undefined].map(SwitchText),
                     ["0:00:00", "0:00:16", "0:59:59", "25:01:01", "0:00:05", ""]);
});
