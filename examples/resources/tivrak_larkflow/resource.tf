variable "logs_secret_access_key" {
  type      = string
  sensitive = true
}

# The access logs of two properties, as space-separated lines, delivered to an S3 bucket every
# 30 seconds.
resource "tivrak_larkflow" "example" {
  stream_name    = "storefront-access-logs"
  active         = true
  contract_id    = "ctr_1-ABCDE"
  group_id       = "grp_12345"
  properties     = ["prp_123456", "prp_234567"]
  dataset_fields = [1000, 1002, 1100, 1005, 1006]

  notification_emails = ["ops@example.com"]

  delivery_configuration {
    format          = "STRUCTURED"
    field_delimiter = "SPACE"
    frequency {
      interval_in_secs = 30
    }
  }

  s3_connector {
    display_name      = "storefront-logs"
    bucket            = "example-storefront-logs"
    path              = "access/cdn"
    region            = "us-east-1"
    access_key        = "AKIAIOSFODNN7EXAMPLE"
    secret_access_key = var.logs_secret_access_key
  }
}
