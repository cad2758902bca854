// A page's number, placed by the document's numbering settings.
import type { CSSProperties } from "react";
import type { PageNumbering, PageSide } from "../manuscriptaDocument";

export function PageNumberLabel(props: { number: number; side: PageSide; numbering: PageNumbering }) {
  const { number, side, numbering } = props;
  const style: CSSProperties = {
    position: "absolute",
    fontFamily: numbering.fontFamily,
    fontSize: numbering.fontSize,
    color: "#333",
    lineHeight: 1,
  };
  const [edge, placement] = numbering.position.split("-") as ["top" | "bottom", "outer" | "center"];
  style[edge] = 24;
  if (placement === "outer") {
    style[side === "left" ? "left" : "right"] = 36;
  } else {
    style.left = "50%";
    style.transform = "translateX(-50%)";
  }
  return (
    <div className="manuscripta-page-number" style={style}>
      {number}
    </div>
  );
}
