# An image policy written as blocks: four breakpoints, no wider than 2048 pixels, and an image
# quality chosen by how it is perceived. Its JSON is what tivrak_imaging_policy_image takes.
data "tivrak_imaging_policy_image" "example" {
  policy {
    breakpoints {
      widths = [320, 640, 1024, 2048]
    }
    output {
      perceptual_quality = "mediumHigh"
    }
    transformations {
      resize {
        aspect = "fit"
        type   = "downsize"
        width  = "2048"
      }
    }
  }
}

output "policy_json" {
  value = data.tivrak_imaging_policy_image.example.json
}
