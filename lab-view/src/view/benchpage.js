// A bench's page: its state and commands, the readings of the last hour against their bands,
// its plan, its last run's report and every event since the page opened.
import uPlot from "uplot/dist/uPlot.esm.js";
import {CardModel, ClockText, EventText, SwitchText} from "../logic/cards.js";
import {ParseTime} from "../logic/messages.js";
import {Make, SetHidden, SetText} from "./dom.js";

export class TBenchPage {
    constructor(root, commands) {
        this.Root = root;
        this.Commands = commands; // {MayCommand(), Send(bench, command)}
        this.Name = null;
    }

    // Shows the bench named, or nothing (null).
    Open(name, lab, nowMs) {
        this.Name = name;
        if (this.ReportUrl) URL.revokeObjectURL(this.ReportUrl);
        this.ReportUrl = null;
        this.Root.replaceChildren();
        this.Charts = new Map();
        this.EventsShown = 0;
        this.ReportShown = null;
        this.PlanShown = null;
        this.ReadingsVersion = -1;
        this.RepliesShown = 0;
        if (name === null) return;
        const head = Make("header", "page-head", this.Root);
        Make("h1", "page-name", head, name);
        this.Simulated = Make("span", "simulated", head, "simulated");
        this.State = Make("span", "state", head);
        this.Buttons = Make("div", "commands", this.Root);
        this.PauseButton = Make("button", "pause", this.Buttons, "Pause");
        this.EndButton = Make("button", "end", this.Buttons, "End");
        this.PauseButton.addEventListener("click", () => this.Confirm("pause"));
        this.EndButton.addEventListener("click", () => this.Confirm("end"));
        this.Reply = Make("span", "reply", this.Buttons);
        this.Fault = Make("div", "fault", this.Root);
        this.Offline = Make("div", "offline-since", this.Root);
        this.Run = Make("div", "run", this.Root);
        Make("h2", "", this.Root, "Readings of the last hour");
        this.ChartBox = Make("div", "charts", this.Root);
        this.NoReadings = Make("p", "none", this.ChartBox, "No readings since the page opened.");
        Make("h2", "", this.Root, "Plan");
        this.Plan = Make("div", "plan", this.Root);
        Make("h2", "", this.Root, "Last run's report");
        this.Report = Make("div", "report", this.Root, "No report on the broker yet.");
        Make("h2", "", this.Root, "Events since the page opened");
        const table = Make("table", "events", this.Root);
        const headRow = Make("tr", "", Make("thead", "", table));
        for (const title of ["Time", "Run time", "Cycles", "Event", "Relay", "Detail"]) Make("th", "", headRow, title);
        this.EventRows = Make("tbody", "", table);
        this.Update(lab, nowMs);
    }

    Confirm(command) {
        const words = command === "end" ? `End the run on ${this.Name}?` : `Pause the run on ${this.Name}?`;
        if (!window.confirm(words)) return;
        SetText(this.Reply, `${command}: sent, waiting for the bench`);
        this.Commands.Send(this.Name, command, (text) => SetText(this.Reply, text));
    }

    Update(lab, nowMs) {
        if (this.Name === null) return;
        const bench = lab.Bench(this.Name);
        if (!bench.Status) {
            SetText(this.State, "not heard from yet");
            SetHidden(this.Buttons, true);
            SetHidden(this.Fault, true);
            return;
        }
        const model = CardModel(bench.Status, bench.OfflineSince, nowMs);
        SetText(this.State, model.Words);
        this.State.className = `state state-${model.Colour}`;
        SetHidden(this.Simulated, !model.Simulated);
        SetHidden(this.Buttons, !(model.Commands && this.Commands.MayCommand()));
        SetHidden(this.Fault, model.FaultText === "");
        SetText(this.Fault, model.FaultText ? `${model.FaultTime} ${model.FaultText}` : "");
        SetHidden(this.Offline, model.OfflineText === "");
        SetText(this.Offline, model.OfflineText);
        SetText(this.Run, [model.RunText, model.CyclesText, model.LeftText, model.FinishText].filter((s) => s).join(" · "));
        this.UpdatePlan(bench.Plan);
        this.UpdateCharts(bench);
        this.UpdateReport(bench.Report, nowMs);
        this.UpdateEvents(bench.Events, nowMs);
    }

    UpdatePlan(plan) {
        const key = plan === undefined ? "unknown" : JSON.stringify(plan);
        if (key === this.PlanShown) return;
        this.PlanShown = key;
        this.Plan.replaceChildren();
        if (!plan) {
            Make("p", "none", this.Plan, plan === null ? "No valid plan." : "Not told since the page opened.");
            return;
        }
        const facts = Make("p", "plan-facts", this.Plan);
        facts.textContent = [`cycle ${plan.Cycle}`, `overall ${plan.Overall}`, `a row every ${plan.LogEvery} s`,
                             plan.Customer && `customer ${plan.Customer}`, plan.Reference && `reference ${plan.Reference}`]
                                .filter((s) => s).join(" · ");
        const table = Make("table", "plan-relays", this.Plan);
        const head = Make("tr", "", Make("thead", "", table));
        for (const title of ["Relay", "On", "Off", "Target V", "Tolerance V"]) Make("th", "", head, title);
        const body = Make("tbody", "", table);
        (plan.Relays ?? []).forEach((relay, i) => {
            const row = Make("tr", "", body);
            for (const text of [relay.Relay ?? `PS${i + 1}`, SwitchText(relay.On), SwitchText(relay.Off),
                                Number(relay.TarV).toFixed(2), Number(relay.TolV).toFixed(2)])
                Make("td", "", row, String(text));
        });
    }

    UpdateCharts(bench) {
        if (bench.ReadingsVersion === this.ReadingsVersion) return;
        this.ReadingsVersion = bench.ReadingsVersion;
        for (const [relay, series] of bench.Readings.Relays) {
            SetHidden(this.NoReadings, true);
            const low = series.Times.map(() => series.TarV - series.TolV);
            const high = series.Times.map(() => series.TarV + series.TolV);
            const data = [series.Times, series.Means, low, high];
            let chart = this.Charts.get(relay);
            if (!chart) {
                const box = Make("div", "chart", this.ChartBox);
                box.dataset.relay = relay;
                chart = new uPlot({
                    title: relay,
                    width: Math.max(300, Math.min(900, this.ChartBox.clientWidth || 600)),
                    height: 180,
                    scales: {x: {time: true}},
                    series: [{}, {label: "volts", stroke: "#2b6cb0", width: 1.5},
                             {label: "low limit", stroke: "#c53030", dash: [4, 4], points: {show: false}},
                             {label: "high limit", stroke: "#c53030", dash: [4, 4], points: {show: false}}],
                    bands: [{series: [3, 2], fill: "rgba(60, 160, 90, 0.12)"}],
                    axes: [{}, {label: "V"}],
                }, data, box);
                this.Charts.set(relay, chart);
            } else {
                chart.setData(data, false);
            }
            // At least a minute wide: a first reading alone would span years.
            const last = series.Times.at(-1);
            chart.setScale("x", {min: Math.min(series.Times[0], last - 60), max: last});
        }
    }

    UpdateReport(report, nowMs) {
        if (report === this.ReportShown) return;
        this.ReportShown = report;
        this.Report.replaceChildren();
        if (!report) return;
        const verdict = Make("p", `verdict verdict-${String(report.Verdict).toLowerCase()}`, this.Report, report.Verdict);
        verdict.dataset.verdict = report.Verdict;
        Make("p", "verdict-reason", this.Report, report.VerdictReason ?? "");
        Make("p", "report-facts", this.Report,
             [`started ${ClockText(ParseTime(report.Started), nowMs)}`, `ended ${ClockText(ParseTime(report.Ended), nowMs)}`,
              `run time ${report.RunTime}`, `${report.Cycles} cycles`, report.HowEndedText].filter((s) => s).join(" · "));
        const table = Make("table", "results", this.Report);
        const head = Make("tr", "", Make("thead", "", table));
        for (const title of ["Relay", "Target V", "Tolerance V", "Readings", "Min", "Max", "Mean", "Low margin", "High margin"])
            Make("th", "", head, title);
        const body = Make("tbody", "", table);
        const volts = (v) => (typeof v === "number" ? v.toFixed(3) : "");
        for (const relay of report.Relays ?? []) {
            const row = Make("tr", "", body);
            for (const text of [relay.Name, volts(relay.TarV), volts(relay.TolV), String(relay.Readings), volts(relay.Min),
                                volts(relay.Max), volts(relay.Mean), volts(relay.LowMargin), volts(relay.HighMargin)])
                Make("td", "", row, text);
        }
        const link = Make("a", "download", this.Report, "Download the report's JSON");
        if (this.ReportUrl) URL.revokeObjectURL(this.ReportUrl);
        this.ReportUrl = link.href = URL.createObjectURL(new Blob([JSON.stringify(report, null, 2)], {type: "application/json"}));
        link.download = `${this.Name} report ${String(report.Ended ?? "").replace(/:/g, ".")}.json`;
    }

    UpdateEvents(events, nowMs) {
        for (; this.EventsShown < events.length; this.EventsShown++) {
            const event = events[this.EventsShown];
            const row = document.createElement("tr");
            for (const text of [ClockText(ParseTime(event.Time), nowMs), event.RunTime ?? "", String(event.Cycles ?? ""),
                                event.Event, event.Relay ?? "", event.Detail ?? ""])
                Make("td", "", row, text);
            row.title = EventText(event);
            this.EventRows.prepend(row);
        }
    }
}
