# One of the platform's bot detections, by its name; its ID is what a detection action names.
data "tivrak_truvam_bot_detection" "example" {
  detection_name = "Headless Browser"
}

output "detection_json" {
  value = data.tivrak_truvam_bot_detection.example.json
}
