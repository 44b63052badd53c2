import assert from "node:assert/strict";
import {test} from "node:test";
import {KeepSecs, SparkPoints, SparkSecs, TReadings} from "../../src/logic/history.js";
import * as F from "../lib/fixtures.js";

test("readings are kept for an hour, no more", () => {
    const readings = new TReadings();
    const start = 1_000_000;
    for (let s = 0; s <= KeepSecs + 200; s++) readings.Add(F.Readings("b", s, 5), (start + s) * 1000);
    const times = readings.Relays.get("PS1").Times;
    const newest = start + KeepSecs + 200;
    assert.equal(times.at(-1), newest);
    // Trimmed in batches: never less than an hour, at most a minute more.
    assert.ok(times[0] <= newest - KeepSecs, `oldest ${newest - times[0]} s back`);
    assert.ok(times[0] >= newest - KeepSecs - 61, `oldest ${newest - times[0]} s back`);
    assert.equal(readings.Relays.get("PS1").Means.length, times.length);
});

test("a reading message without a relay adds nothing; a relay joins when it first reads", () => {
    const readings = new TReadings();
    readings.Add({Relays: []}, 1000);
    assert.equal(readings.Relays.size, 0);
    readings.Add(F.Readings("b", 1, 5.1), 2000);
    assert.deepEqual(readings.Relays.get("PS1").Means, [5.1]);
});

test("the sparkline: the last ten minutes, right-aligned, the band the middle half", () => {
    const series = {Times: [100, 500, 800, 1100], Means: [5, 5, 4.5, 9], TarV: 5, TolV: 0.5};
    // At 1100 s the window is 500..1100 in a 600 x 40 box.
    assert.deepEqual(SparkPoints(series, 1100, 600, 40), [[0, 20], [300, 30], [600, 0]]);
    assert.deepEqual(SparkPoints(series, 1100 + SparkSecs + 1, 600, 40), []);
    assert.deepEqual(SparkPoints(undefined, 0, 10, 10), []);
});
