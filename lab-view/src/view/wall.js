// The wall: one card per bench. A card is built once and then only its changed texts are
// set; cards move only when the order changed.
import {CardModel, CompareBenches} from "../logic/cards.js";
import {Make, SetHidden, SetText} from "./dom.js";
import {DrawSpark} from "./spark.js";

class TCard {
    constructor(name, onOpen) {
        this.Root = Make("article", "card");
        this.Root.dataset.bench = name;
        this.Root.tabIndex = 0;
        this.Root.addEventListener("click", () => onOpen(name));
        this.Root.addEventListener("keydown", (e) => e.key === "Enter" && onOpen(name));
        const head = Make("header", "card-head", this.Root);
        Make("h2", "card-name", head, name);
        this.Simulated = Make("span", "simulated", head, "simulated");
        this.State = Make("div", "state", this.Root);
        this.Fault = Make("div", "fault", this.Root);
        this.FaultTime = Make("span", "fault-time", this.Fault);
        this.FaultText = Make("span", "fault-text", this.Fault);
        this.Offline = Make("div", "offline-since", this.Root);
        this.Run = Make("div", "run", this.Root);
        this.RunText = Make("span", "run-time", this.Run);
        this.Cycles = Make("span", "cycles", this.Run);
        const bar = Make("div", "progress", this.Root);
        this.Bar = Make("div", "progress-done", bar);
        this.BarBox = bar;
        this.Times = Make("div", "times", this.Root);
        this.Left = Make("span", "left", this.Times);
        this.Finish = Make("span", "finish", this.Times);
        this.RelayBox = Make("div", "relays", this.Root);
        this.RelayRows = [];
        this.LastEvent = Make("div", "last-event", this.Root);
        this.Model = null;
        this.ReadingsVersion = -1;
    }

    Update(bench, nowMs) {
        const model = CardModel(bench.Status, bench.OfflineSince, nowMs);
        const old = this.Model ?? {};
        if (model.State !== old.State) {
            this.Root.dataset.state = model.State;
            this.State.className = `state state-${model.Colour}`;
            this.Root.className = `card card-${model.Colour}`;
        }
        SetText(this.State, model.Words);
        SetHidden(this.Simulated, !model.Simulated);
        SetHidden(this.Fault, model.FaultText === "");
        SetText(this.FaultText, model.FaultText);
        SetText(this.FaultTime, model.FaultTime);
        SetHidden(this.Offline, model.OfflineText === "");
        SetText(this.Offline, model.OfflineText);
        SetText(this.RunText, model.RunText);
        SetText(this.Cycles, model.CyclesText);
        SetHidden(this.BarBox, model.Progress === null);
        if (model.Progress !== old.Progress && model.Progress !== null)
            this.Bar.style.width = `${(model.Progress * 100).toFixed(2)}%`;
        SetText(this.Left, model.LeftText);
        SetText(this.Finish, model.FinishText);
        SetText(this.LastEvent, model.LastEvent);
        this.UpdateRelays(model.Relays);
        this.Model = model;
        if (bench.ReadingsVersion !== this.ReadingsVersion) {
            this.ReadingsVersion = bench.ReadingsVersion;
            for (const row of this.RelayRows)
                DrawSpark(row.Spark, bench.Readings.Relays.get(row.Name), nowMs / 1000);
        }
    }

    UpdateRelays(relays) {
        while (this.RelayRows.length > relays.length) this.RelayRows.pop().Root.remove();
        relays.forEach((relay, i) => {
            let row = this.RelayRows[i];
            if (!row || row.Name !== relay.Name) {
                const fresh = MakeRelayRow(relay.Name);
                if (row) row.Root.replaceWith(fresh.Root);
                else this.RelayBox.appendChild(fresh.Root);
                this.RelayRows[i] = row = fresh;
                this.ReadingsVersion = -1;
            }
            SetText(row.Volts, relay.Text);
            const title = relay.Limits && `${relay.Name} band ${relay.Limits} V`;
            if (row.Root.title !== title) row.Root.title = title;
            if (row.Side !== relay.Side) {
                row.Root.dataset.side = relay.Side;
                row.Side = relay.Side;
            }
            SetHidden(row.Marker, relay.Fraction === null);
            if (relay.Fraction !== null && relay.Fraction !== row.Fraction) {
                row.Marker.style.left = `${(relay.Fraction * 100).toFixed(1)}%`;
                row.Fraction = relay.Fraction;
            }
        });
    }
}

function MakeRelayRow(name) {
    const root = Make("div", "relay");
    root.dataset.relay = name;
    Make("span", "relay-name", root, name);
    const volts = Make("span", "relay-volts", root);
    const band = Make("span", "band", root);
    Make("span", "band-ok", band);
    const marker = Make("span", "band-marker", band);
    const spark = Make("canvas", "spark", root);
    return {Root: root, Name: name, Volts: volts, Marker: marker, Spark: spark,
            Side: null, Fraction: null};
}

export class TWall {
    constructor(root, onOpen) {
        this.Root = root;
        this.OnOpen = onOpen;
        this.Cards = new Map();
        this.Order = [];
        this.Empty = Make("p", "empty", root, "No bench has told the broker its state yet.");
    }

    // Redraws the cards of the benches named in dirty, then puts the cards in order.
    Update(lab, dirty, nowMs) {
        for (const name of dirty) {
            const bench = lab.Benches.get(name);
            if (!bench?.Status) continue;
            let card = this.Cards.get(name);
            if (!card) {
                card = new TCard(name, this.OnOpen);
                this.Cards.set(name, card);
                this.Root.appendChild(card.Root);
            }
            card.Update(bench, nowMs);
        }
        const order = lab.Ordered(CompareBenches).map((b) => b.Name);
        if (order.length !== this.Order.length || order.some((name, i) => name !== this.Order[i])) {
            for (const name of order) this.Root.appendChild(this.Cards.get(name).Root);
            this.Order = order;
        }
        SetHidden(this.Empty, order.length > 0);
    }
}
