// The pause and end commands a bench's page sends, and the bench's reply in words.

export function CommandMessage(command, id, by) {
    return {Command: command, Id: id, By: by};
}

export function ReplyWords(reply) {
    if (reply.Result === "done") return `${reply.Command}: done`;
    return reply.Reason ? `${reply.Command}: refused by the bench: ${reply.Reason}`
                        : `${reply.Command}: refused by the bench`;
}

// The broker's refusal of a publish, from its reason code (MQTT 5).
export function BrokerRefusalWords(command, reasonCode) {
    const reasons = {0x87: "not authorised", 0x90: "topic name invalid", 0x97: "quota exceeded",
                     0x99: "payload format invalid", 0x80: "unspecified error"};
    const reason = reasons[reasonCode] ?? `reason code ${reasonCode}`;
    return `${command}: refused by the broker: ${reason}`;
}

// An id no other page's command shares: the user's name (cut, so the rest always fits the
// bench's 64 characters), the time and a random number.
export function CommandId(by, nowMs, random) {
    return `${(by || "lab-view").slice(0, 40)}-${nowMs.toString(36)}-${Math.floor(random * 1e9).toString(36)}`;
}

// The broker the page logs in to: its own listener, or one ?broker= names on the page's own
// host (another port, ws: or wss:). Never another host: a link could name one to be sent the
// password typed into this page. {Url} or {Error}.
export function BrokerUrl(named, page) {
    const scheme = page.protocol === "https:" ? "wss" : "ws";
    if (!named) return {Url: `${scheme}://${page.host}/mqtt`};
    let url;
    try {
        url = new URL(named);
    } catch {
        return {Error: `?broker=${named} is no address`};
    }
    if ((url.protocol !== "ws:" && url.protocol !== "wss:") || url.hostname !== page.hostname) {
        return {Error: `?broker= must be a ws:// or wss:// address on ${page.hostname}, this page's own host`};
    }
    return {Url: url.href};
}
