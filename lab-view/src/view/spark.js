// A relay's sparkline on a canvas of its own: drawn again only when its bench's readings
// changed.
import {SparkPoints} from "../logic/history.js";

export function DrawSpark(canvas, series, nowSecs) {
    const ratio = window.devicePixelRatio || 1;
    const width = canvas.clientWidth;
    const height = canvas.clientHeight;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
        canvas.width = Math.round(width * ratio);
        canvas.height = Math.round(height * ratio);
    }
    const context = canvas.getContext("2d");
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.clearRect(0, 0, width, height);
    // The band is the middle half of the height, as on the band's bar.
    context.fillStyle = "rgba(60, 160, 90, 0.15)";
    context.fillRect(0, height / 4, width, height / 2);
    const points = SparkPoints(series, nowSecs, width, height);
    if (points.length === 0) return;
    context.strokeStyle = "#2b6cb0";
    context.lineWidth = 1.5;
    context.beginPath();
    context.moveTo(points[0][0], points[0][1]);
    for (let i = 1; i < points.length; i++) context.lineTo(points[i][0], points[i][1]);
    if (points.length === 1) context.lineTo(points[0][0] + 1, points[0][1]);
    context.stroke();
}
