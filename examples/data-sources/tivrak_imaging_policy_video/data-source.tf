# A video policy written as blocks: three breakpoints and a quality chosen by how it is perceived.
# Its JSON is what tivrak_imaging_policy_video takes.
data "tivrak_imaging_policy_video" "example" {
  policy {
    breakpoints {
      widths = [854, 1280, 1920]
    }
    output {
      perceptual_quality = "mediumHigh"
    }
  }
}

output "policy_json" {
  value = data.tivrak_imaging_policy_video.example.json
}
