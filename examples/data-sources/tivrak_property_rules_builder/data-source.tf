# A child rule that caches static files for a week.
data "tivrak_property_rules_builder" "static" {
  rules_v2025_10_16 {
    name = "Static files"

    criterion {
      file_extension {
        match_operator = "IS_ONE_OF"
        values         = ["css", "js", "png", "jpg"]
      }
    }

    behavior {
      caching {
        behavior = "MAX_AGE"
        ttl      = "7d"
      }
    }
  }
}

# The default rule: where content comes from, the CP code it is reported on, and its child rules.
data "tivrak_property_rules_builder" "example" {
  rules_v2025_10_16 {
    name      = "default"
    is_secure = true

    behavior {
      origin {
        origin_type         = "CUSTOMER"
        hostname            = "origin.example.com"
        forward_host_header = "REQUEST_HOST_HEADER"
        cache_key_hostname  = "REQUEST_HOST_HEADER"
        http_port           = 80
        https_port          = 443
        verification_mode   = "PLATFORM_SETTINGS"
        origin_sni          = true
      }
    }

    behavior {
      cp_code {
        value {
          id = 123456
        }
      }
    }

    children = [data.tivrak_property_rules_builder.static.json]
  }
}

output "rules" {
  value = data.tivrak_property_rules_builder.example.json
}
