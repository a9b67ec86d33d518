resource "tivrak_imaging_policy_set" "storefront" {
  contract_id = "1-ABCDE"
  name        = "Storefront images"
  region      = "US"
  type        = "IMAGE"
}

# The policy written as blocks; its JSON goes to the policy resource.
data "tivrak_imaging_policy_image" "product_photos" {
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

# Saved to staging; set activate_on_production once the policy has been checked there. Its
# contract is sent as written, so it is given as the platform knows it, without the prefix "ctr_"
# (which the policy set removes itself).
resource "tivrak_imaging_policy_image" "example" {
  policy_id              = "product-photos"
  policyset_id           = tivrak_imaging_policy_set.storefront.id
  contract_id            = "1-ABCDE"
  json                   = data.tivrak_imaging_policy_image.product_photos.json
  activate_on_production = false
}
