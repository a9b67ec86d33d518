resource "tivrak_imaging_policy_set" "storefront" {
  contract_id = "1-ABCDE"
  name        = "Storefront videos"
  region      = "US"
  type        = "VIDEO"
}

# The policy written as blocks; its JSON goes to the policy resource.
data "tivrak_imaging_policy_video" "product_videos" {
  policy {
    breakpoints {
      widths = [854, 1280, 1920]
    }
    output {
      perceptual_quality = "mediumHigh"
    }
  }
}

# Saved to staging; set activate_on_production once the policy has been checked there. Its
# contract is sent as written, so it is given as the platform knows it, without the prefix "ctr_"
# (which the policy set removes itself).
resource "tivrak_imaging_policy_video" "example" {
  policy_id              = "product-videos"
  policyset_id           = tivrak_imaging_policy_set.storefront.id
  contract_id            = "1-ABCDE"
  json                   = data.tivrak_imaging_policy_video.product_videos.json
  activate_on_production = false
}
