variable "origin_secret_access_key" {
  type      = string
  sensitive = true
}

# The key with which the edge signs its requests to an Amazon S3 origin, one credential pair so far.
resource "tivrak_cloudaccess_key" "example" {
  access_key_name       = "storefront-s3-origin"
  authentication_method = "AWS4_HMAC_SHA256"
  contract_id           = "ctr_1-ABCDE"
  group_id              = 12345

  network_configuration = {
    security_network = "ENHANCED_TLS"
  }

  credentials_a = {
    cloud_access_key_id     = "AKIAIOSFODNN7EXAMPLE"
    cloud_secret_access_key = var.origin_secret_access_key
    primary_key             = true
  }

  timeouts = {
    create = "2h"
  }
}
